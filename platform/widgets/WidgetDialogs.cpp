#include "platform/widgets/WidgetDialogs.h"

#include "platform/widgets/ThreadCalls.h"

#include <algorithm>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace {
// Runs `fn` on the main thread (here, when there is no application yet).
template <typename Fn>
auto OnMainThread(Fn fn) -> decltype(fn())
{
    return qApp ? CallOnThreadOf(qApp, fn) : fn();
}

// A tool window shown above every window of the program (the progress of
// a transfer), if one shows.
QWidget* ToolAboveAll()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Tool
            && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return window;
    return nullptr;
}

// The window a dialog belongs to: the one the user works in, or, while a
// tool window stands above every window, that one, so that the dialog is
// stacked above it and can be answered with the mouse.
QWidget* Parent()
{
    if (QWidget* above = ToolAboveAll())
        return above;
    return QApplication::activeWindow();
}

// The width a window needs for its title bar to show the whole caption. The
// window manager draws the bar, so it is measured on the safe side: the text
// in the bold title bar font (managers often draw the caption bold), the room
// the style gives the icon and every button a manager may add whatever a
// dialog asks for (minimise, maximise), and a bar's height of padding on
// either side of the text. A short box such as the Czech transfer error
// ("Chyba") is otherwise left with "..." in its title.
int CaptionWidth(const QWidget& window, const QString& caption)
{
    // Wide enough that the style places every button beside a label.
    constexpr int MeasuringBarWidth = 10000;
    QStyle* style = window.style();
    QStyleOptionTitleBar bar;
    bar.initFrom(&window);
    bar.text = caption;
    bar.titleBarFlags = window.windowFlags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    bar.titleBarState = Qt::WindowNoState;
    const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window);
    bar.rect = QRect(0, 0, MeasuringBarWidth, height);
    const QRect label =
        style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &window);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    constexpr int PaddedSides = 2;
    return QFontMetrics(font).horizontalAdvance(caption) + MeasuringBarWidth - label.width()
           + PaddedSides * height;
}

// A message box at least as wide as its caption needs, within the screen. A
// box sizes itself to its text and buttons whenever it is shown, so the width
// goes in as an item of its layout, across its first row, rather than as a
// minimum of the box.
void FitCaption(QMessageBox& box, const QString& caption)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QScreen* screen = box.screen();
    int width = CaptionWidth(box, caption);
    if (screen)
        width = std::min(width, screen->availableGeometry().width());
    const QMargins margins = grid->contentsMargins();
    width -= margins.left() + margins.right();
    if (width > 0)
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0, 1,
                      grid->columnCount());
}

// Whether a filter entry such as "Quillfen (*.qfs *.qft)" lists "*.<suffix>".
bool EntryListsSuffix(const QString& entry, const QString& suffix)
{
    static const QRegularExpression separators(QStringLiteral("[\\s();]+"));
    const QString pattern = QStringLiteral("*.") + suffix;
    const QStringList words = entry.split(separators, Qt::SkipEmptyParts);
    return !suffix.isEmpty() && std::any_of(words.begin(), words.end(), [&](const QString& word) {
        return word.compare(pattern, Qt::CaseInsensitive) == 0;
    });
}

// The dialog adds the default suffix before it asks whether to replace an
// existing file, so the question is about the file that will be written. The
// platform's own dialogs ask about the name as typed and have the suffix added
// only afterwards, hence Qt's dialog here.
QString SaveDialog(const QString& caption, const QString& dir, const QString& filter,
                   const QString& defaultSuffix, int* filterIndex)
{
    QFileDialog dialog(Parent(), caption, dir, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const auto suffixFor = [defaultSuffix](const QString& entry) {
        return EntryListsSuffix(entry, defaultSuffix) ? defaultSuffix : QString();
    };
    dialog.setDefaultSuffix(suffixFor(dialog.selectedNameFilter()));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, suffixFor](const QString& entry) { dialog.setDefaultSuffix(suffixFor(entry)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (filterIndex) {
        const auto chosen = filter.split(QStringLiteral(";;")).indexOf(dialog.selectedNameFilter());
        *filterIndex = std::max(1, static_cast<int>(chosen) + 1);
    }
    return dialog.selectedFiles().constFirst();
}
} // namespace

int WidgetDialogs::MessageBox(const QString& text, const QString& caption, MsgButtons buttons,
                              MsgIcon icon)
{
    return OnMainThread([&]() -> int {
        QMessageBox box(Parent());
        box.setWindowTitle(caption);
        box.setText(text);
        switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
        }
        FitCaption(box, caption); // last: setting the icon lays the box out anew
        switch (box.exec()) {
        case QMessageBox::Ok: return IDOK;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDCANCEL;
        }
    });
}

QString WidgetDialogs::GetOpenFileName(const QString& caption, const QString& dir,
                                       const QString& filter)
{
    return OnMainThread([&] { return QFileDialog::getOpenFileName(Parent(), caption, dir, filter); });
}

QStringList WidgetDialogs::GetOpenFileNames(const QString& caption, const QString& dir,
                                            const QString& filter)
{
    return OnMainThread([&] { return QFileDialog::getOpenFileNames(Parent(), caption, dir, filter); });
}

QString WidgetDialogs::GetSaveFileName(const QString& caption, const QString& dir,
                                       const QString& filter, const QString& defaultSuffix)
{
    return OnMainThread([&] { return SaveDialog(caption, dir, filter, defaultSuffix, nullptr); });
}

QString WidgetDialogs::GetSaveFileNameAndFilter(const QString& caption, const QString& dir,
                                                const QString& filter, const QString& defaultSuffix,
                                                int& filterIndex)
{
    return OnMainThread(
        [&] { return SaveDialog(caption, dir, filter, defaultSuffix, &filterIndex); });
}

QString WidgetDialogs::BrowseForFolder(const QString& caption, const QString& dir)
{
    return OnMainThread([&] { return QFileDialog::getExistingDirectory(Parent(), caption, dir); });
}

void WidgetDialogs::Beep()
{
    OnMainThread([] { QApplication::beep(); });
}

bool WidgetDialogs::ChooseColor(QColor& color)
{
    const QColor chosen = OnMainThread([&] { return QColorDialog::getColor(color, Parent()); });
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}
