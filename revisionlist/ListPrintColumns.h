#pragma once
// How the columns of the printed revision list are laid across a sheet. A
// line starts with the record number's margin, then the columns at their
// widths, always at full size: a line made smaller to fit the paper was too
// small to read. A line wider than the printable width continues on further
// sheets that print the same records, each repeating the first column so
// that it says whose fields it holds.
//
// Lengths are in the printed list's units; the caller maps them to paper.

#include <vector>

struct ListColumnSheets
{
    // Each column's printed width: its own width, cut down only where the
    // column alone would not fit on a sheet.
    std::vector<int> widths;
    // Per sheet of one page of records, the columns it prints, left to
    // right; every column once, and the first on every sheet. Never empty.
    std::vector<std::vector<int>> bands;
};

// Lays columns of the given widths after a margin of `leadWidth` across a
// printable width of `printableWidth`, all in the same units.
ListColumnSheets LayListColumns(const std::vector<int>& widths, int leadWidth,
                                double printableWidth);
