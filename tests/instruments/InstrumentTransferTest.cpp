// Whole transfers against a simulated instrument on a pseudo terminal: every
// protocol family, recovery from faults, cancel, and the settings and upload
// writes.

#include <gtest/gtest.h>

#include "common/InstrumentSimulator.h"
#include "common/RecordBytes.h"
#include "common/ScopedGuards.h"
#include "common/SlotTestTools.h"
#include "common/TransferHarness.h"
#include "common/TranslatorTestTools.h"
#include "instruments/InstrumentData.h"
#include "instruments/InstrumentDatabase.h"
#include "instruments/InstrumentSetup.h"
#include "instruments/InstrumentTransfer.h"
#include "instruments/TransferFrame.h"
#include "common/TransferSteps.h"
#include "instruments/InstrumentTransferWindow.h"
#include "instruments/InstrumentTranslator.h"
#include "language/Language.h"
#include "platform/DateTime.h"
#include "platform/SerialPort.h"

#include <QElapsedTimer>

namespace {

using Sim = InstrumentSimulator;
using Thread = InstrumentTransferWindowThread;

// Request kinds as the simulator records them: identification, numbered-block read and
// numbered-block write. The tests filter sim.Requests() by these to see which blocks were asked
// for and in what order.
constexpr uint8_t IdentifyKind = 0xAA;
constexpr uint8_t ReadKind = 0xAB;
constexpr uint8_t WriteKind = 0xAC;

// Deterministic bytes of every value (so that escapes occur throughout), with
// stretches of erased memory.
QByteArray PatternImage(int size, uint32_t seed)
{
    // The image starts as all 0xFF, so any byte the loop leaves alone stays erased.
    QByteArray image(size, '\xFF');
    for (int i = 0; i < size; ++i) {
        // Linear congruential step; each written byte takes bits 16 to 23 of the new state. The
        // state advances even for bytes left erased, so the same seed always yields the same
        // image.
        seed = seed * 1103515245u + 12345u;
        // Every fourth 512-byte stretch is skipped. For example, i = 1600 gives 1600 / 512 = 3 and
        // 3 % 4 = 3, so bytes 1536 to 2047 stay 0xFF.
        if ((i / 512) % 4 != 3)
            image[i] = static_cast<char>(seed >> 16);
    }
    return image;
}

QByteArray Saved(const InstrumentData& data)
{
    // The bytes Save produces, so two data sets can be compared whole instead of field by field.
    return Written([&](QIODevice& out) { data.Save(out); });
}

QStringList SetupTexts(const InstrumentSetup& setup)
{
    // Flattens a setup into one list, each bank's text followed by its items' texts, so two setups
    // compare equal only with the same texts in the same order.
    QStringList texts;
    for (int b = 0; b < setup.GetCount(); ++b) {
        texts.append(setup.GetBank(b)->GetText());
        for (int i = 0; i < setup.GetBank(b)->GetCount(); ++i)
            texts.append(setup.GetBank(b)->GetItem(i)->GetText());
    }
    return texts;
}

// A translator of the model holding `image`, to decode or encode locally what
// the transfer should have produced.
std::unique_ptr<InstrumentTranslator> LocalTranslator(int code, const QByteArray& image)
{
    // May return null when the build has no translator for the model; several tests skip on that.
    auto t = CreateTranslatorForModel(code, 1);
    // With an empty image the translator keeps its own initial area; otherwise the image is laid
    // in from offset 0.
    if (t && !image.isEmpty())
        PutArea(*t, 0, image);
    return t;
}

std::vector<int> BlocksOf(const std::vector<Sim::Request>& requests, uint8_t kind)
{
    // Block numbers in request order with duplicates kept, so a retried block shows up as a
    // repeat.
    std::vector<int> blocks;
    for (const Sim::Request& r : requests) {
        if (r.kind == kind)
            blocks.push_back(r.block);
    }
    return blocks;
}

std::vector<int> Range(int first, int count)
{
    // Consecutive integers starting at first; Range(2, 318) is 2 through 319.
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(first + i);
    return v;
}

class InstrumentTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The simulator needs a pseudo terminal; without one every test here is skipped.
        if (!sim.IsReady())
            GTEST_SKIP() << "no pseudo terminal";
        // Error texts are compared in English, so the language is fixed before each test.
        MainLanguage.SetLanguage(Language::English);
        // A bank named "kept" exists before every transfer, so reads can be checked to append
        // after it and failures to leave it alone.
        data.AddBank(std::make_unique<InstrumentBank>(QByteArrayView("kept")));
        // Snapshot of the untouched data, compared against after failed or cancelled transfers.
        before = Saved(data);
    }
    void TearDown() override { data.Clear(); }

    // Serves the model's image, sized as the model's, from a pattern.
    QByteArray Serve(int code, int baud, uint32_t seed = 7)
    {
        // The image is exactly the model's ImageSize, and SetImage cuts it into the model's
        // BlockSize blocks, so block N covers bytes N·BlockSize onward.
        const TranslatorModel* model = FindTranslatorModel(code);
        const QByteArray image = PatternImage(model->ImageSize, seed);
        sim.SetModel(code, baud);
        sim.SetImage(image, model->BlockSize);
        return image;
    }

    // A thread on COM3 reporting to `reporter`, started by `starter` with `target`.
    template <typename Target>
    std::optional<TransferResult> Start(void (Thread::*starter)(Target*, Thread::Completion), Target* target,
                                        int groupSameNumber = 1)
    {
        // The thread is built inside the harness callback and stored in `current`, so request
        // hooks can call Terminate on the running transfer. The starter member pointer selects
        // which transfer it runs.
        return RunTransfer([&](Thread::Completion done) {
            auto* thread = new Thread(QStringLiteral("COM3"));
            thread->SetReporter(&reporter);
            thread->SetGroupSameNumber(groupSameNumber);
            current = thread;
            (thread->*starter)(target, std::move(done));
        });
    }
    std::optional<TransferResult> ReadData() { return Start(&Thread::StartReadData, &data); }

    // The data set a complete read must append after "kept".
    QByteArray Expected(int code, const QByteArray& image)
    {
        // A complete read must equal "kept" followed by the local translator's decoding of the
        // same image, serialized the same way.
        InstrumentData expected;
        expected.AddBank(std::make_unique<InstrumentBank>(QByteArrayView("kept")));
        InstrumentData decoded;
        LocalTranslator(code, image)->DecodeData(decoded);
        expected.AppendCopies(decoded);
        return Saved(expected);
    }

    Sim sim;
    // Undecodable dates and the upload's time stamp read the clock: the
    // transfer and the local decoding must see the same one.
    ScopedClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))};
    // Routes the port name COM3 to the simulator's device; NoInstrument remaps it to NoDevicePath.
    ScopedSerialPorts ports{{{QStringLiteral("COM3"), sim.DevicePath()}}};
    RecordingReporter reporter;
    InstrumentData data;
    QByteArray before;
    // The most recently started thread, valid for hooks fired during that transfer.
    Thread* current = nullptr;
};

} // namespace

TEST_F(InstrumentTransferTest, FastModelReadsItsWholeDataArea)
{
    // A model that answers only at 115200 baud; the slow attempts time out.
    SetSerialTimeoutCap(150);
    const QByteArray image = Serve(ModelCode::Kx420, 115200);
    ASSERT_EQ(ReadData(), TransferResult::Success);
    EXPECT_TRUE(reporter.Errors().isEmpty());
    EXPECT_EQ(Saved(data), Expected(ModelCode::Kx420, image));
    EXPECT_GT(data.GetCount(), 2);

    const auto requests = sim.Requests();
    // The first ten requests are the 19200-baud attempts this model ignores; the eleventh is the
    // identification that succeeds at 115200.
    ASSERT_GE(requests.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(requests[size_t(i)].baud, 19200);
    EXPECT_EQ(requests[10].kind, IdentifyKind);
    EXPECT_EQ(requests[10].baud, 115200);
    // 512 + 81408 bytes: blocks 2 to 319, each asked for once, all at the fast rate.
    EXPECT_EQ(BlocksOf(requests, ReadKind), Range(2, 318));
    // Every read stayed at 115200 once the model was found there.
    EXPECT_EQ(requests.back().baud, 115200);

    EXPECT_EQ(reporter.Caption(), "Kx420");
    const std::vector<int> progress = reporter.Progress();
    // Progress is reported from 0, never exceeds 99 while blocks are read, and the reporter's last
    // recorded value is -1.
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 99);
    EXPECT_EQ(progress.back(), -1);
    EXPECT_FALSE(reporter.Visible());
}

TEST_F(InstrumentTransferTest, GroupingOptionReachesTheTranslator)
{
    // Records of number 1234, then 5678, then 1234 again.
    auto t = LocalTranslator(ModelCode::Kx420, {});
    // Records start at offset 640, 16 bytes each: an 8-byte header whose bytes 1 and 2 hold the
    // number high byte first (0x1234 gives 0x12, 0x34), then a measurement at +8.
    int at = 640;
    for (int number : {0x1234, 0x5678, 0x1234}) {
        PutBytes(*t, at, {0x00, number >> 8, number & 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        PutMeasurement(*t, at + 8, 0, 100, 50);
        at += 16;
    }
    const QByteArray image = ImageBytes(*t, 0, t->GetImageSize());
    sim.SetModel(ModelCode::Kx420, 19200);
    // Block size 256, so offset 640 lies in block 2.
    sim.SetImage(image, 256);

    const auto read = [&](int group) {
        // Clearing first drops "kept" too, so only the read's own banks are compared.
        data.Clear();
        return Start(&Thread::StartReadData, &data, group);
    };
    // With grouping on, the second 1234 record joins the first bank; with it off, each record
    // starts its own bank.
    ASSERT_EQ(read(1), TransferResult::Success);
    EXPECT_EQ(BankNames(data), (QList<QByteArray>{"1234", "5678"}));
    ASSERT_EQ(read(0), TransferResult::Success);
    EXPECT_EQ(BankNames(data), (QList<QByteArray>{"1234", "5678", "1234"}));
}

TEST_F(InstrumentTransferTest, SlowModelReadsSmallBlocksAndAppendsAfterExistingBanks)
{
    const QByteArray image = Serve(ModelCode::Kx310, 19200);
    ASSERT_EQ(ReadData(), TransferResult::Success);
    EXPECT_EQ(Saved(data), Expected(ModelCode::Kx310, image));
    EXPECT_EQ(sim.CountRequests(IdentifyKind), 1);
    // Blocks 0 to 251, each requested once; one identification and no retries.
    EXPECT_EQ(BlocksOf(sim.Requests(), ReadKind), Range(0, 252));
}

TEST_F(InstrumentTransferTest, OlderProtocolModelReadsByCountedBlocks)
{
    if (!LocalTranslator(ModelCode::Kx320, {}))
        GTEST_SKIP() << "no Kx320 translator in this build";
    const QByteArray image = PatternImage(8192, 3);
    sim.SetTextModel("kx320", 19200);
    // 8192 bytes in 32-byte blocks make the 256 blocks counted below.
    sim.SetImage(image, 32);
    sim.SetOldSkipsErased(true); // erased blocks come as block 0xFFFF
    // One corrupted checksum on the older protocol plus one wrong-block reply for block 40; the
    // read must still decode exactly.
    sim.InjectFault(Sim::Fault::CorruptCrc, 1, Sim::Scope::Old);
    sim.FailBlock(40, Sim::Fault::WrongBlock, 1);
    ASSERT_EQ(ReadData(), TransferResult::Success);
    EXPECT_EQ(Saved(data), Expected(ModelCode::Kx320, image));
    EXPECT_EQ(sim.CountRequests(0xA5), 256);
    EXPECT_EQ(sim.CountRequests(0x55), 2);
}

TEST_F(InstrumentTransferTest, AreaOfPartialBlocksReadsItsLastBytes)
{
    if (!LocalTranslator(ModelCode::Kx460, {}))
        GTEST_SKIP() << "no Kx460 translator in this build";
    const QByteArray image = Serve(ModelCode::Kx460, 19200);
    ASSERT_EQ(ReadData(), TransferResult::Success);
    // 80000 bytes are 312.5 blocks of 256: the half block is read too.
    EXPECT_EQ(BlocksOf(sim.Requests(), ReadKind), Range(0, 313));
    // The partial last block must not shorten or pad the decoded result.
    EXPECT_EQ(Saved(data), Expected(ModelCode::Kx460, image));
}

TEST_F(InstrumentTransferTest, RetriesRecoverFromSingleFaults)
{
    // The cap keeps the NoReply fault's wait short.
    SetSerialTimeoutCap(200);
    const QByteArray image = Serve(ModelCode::Kx310, 19200);
    sim.InjectFault(Sim::Fault::CorruptCrc, 1, Sim::Scope::Identify);
    sim.FailBlock(5, Sim::Fault::CorruptCrc, 1);
    sim.FailBlock(7, Sim::Fault::Refuse, 1);
    sim.FailBlock(9, Sim::Fault::NoReply, 1);
    sim.FailBlock(11, Sim::Fault::WrongBlock, 1);
    sim.FailBlock(13, Sim::Fault::Noise, 2); // noise alone does no harm
    // The block number a WrongBlock fault answers with.
    sim.SetWrongBlockNumber(200);
    ASSERT_EQ(ReadData(), TransferResult::Success);
    EXPECT_TRUE(reporter.Errors().isEmpty());
    EXPECT_EQ(Saved(data), Expected(ModelCode::Kx310, image));
    const std::vector<int> blocks = BlocksOf(sim.Requests(), ReadKind);
    // Each single fault costs exactly one extra request for that block.
    for (int block : {5, 7, 9, 11})
        EXPECT_EQ(std::count(blocks.begin(), blocks.end(), block), 2) << block;
    // Noise does not trigger a retry of block 13.
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 13), 1);
    // The corrupted identification is repeated once.
    EXPECT_EQ(sim.CountRequests(IdentifyKind), 2);
}

TEST_F(InstrumentTransferTest, BlockRefusedTenTimesFailsAndChangesNothing)
{
    Serve(ModelCode::Kx310, 19200);
    sim.FailBlock(4, Sim::Fault::Refuse, 10);
    EXPECT_EQ(ReadData(), TransferResult::TransmissionFailed);
    EXPECT_EQ(reporter.Errors(), QStringList{"Transmission failed"});
    EXPECT_EQ(reporter.ErrorCaption(), "Error");
    EXPECT_EQ(Saved(data), before);
    // Blocks 0 to 3 once, then block 4 ten times and nothing after it: ten attempts per block are
    // the limit.
    EXPECT_EQ(BlocksOf(sim.Requests(), ReadKind), (std::vector<int>{0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    // The progress window is closed even after a failure.
    EXPECT_FALSE(reporter.Visible());
}

TEST_F(InstrumentTransferTest, CancelDuringIdentificationStopsBeforeTheFirstBlock)
{
    Serve(ModelCode::Kx310, 19200);
    // Fires on the identification request, so Terminate lands before any read block is asked for.
    sim.SetRequestHook([this](const Sim::Request& r) {
        if (r.kind == IdentifyKind)
            current->Terminate();
    });
    EXPECT_EQ(ReadData(), TransferResult::Interrupted);
    // Compared with the exact English table text.
    EXPECT_EQ(reporter.Errors(), QStringList{"Interupted by user"});
    EXPECT_EQ(sim.CountRequests(ReadKind), 0);
    EXPECT_EQ(Saved(data), before);
}

TEST_F(InstrumentTransferTest, CancelAfterTheLastBlockStartedStillCompletes)
{
    const QByteArray image = Serve(ModelCode::Kx310, 19200);
    // Block 251 is the last of Range(0, 252); terminating after its request still lets the read
    // finish and succeed.
    sim.SetRequestHook([this](const Sim::Request& r) {
        if (r.kind == ReadKind && r.block == 251)
            current->Terminate();
    });
    EXPECT_EQ(ReadData(), TransferResult::Success);
    EXPECT_EQ(Saved(data), Expected(ModelCode::Kx310, image));
}

TEST_F(InstrumentTransferTest, NoInstrument)
{
    // No device behind COM3, so identification cannot happen.
    ports.Map(QStringLiteral("COM3"), NoDevicePath);
    EXPECT_EQ(ReadData(), TransferResult::NotConnected);
    EXPECT_EQ(reporter.Errors(), QStringList{"Instrument not connected"});
    EXPECT_EQ(Saved(data), before);

    // Defaults need an identified model; without one nothing is said.
    InstrumentSetup setup;
    setup.AddBank(std::make_unique<InstrumentSetupBank>(3));
    EXPECT_EQ(Start(&Thread::StartDefaultSetup, &setup), TransferResult::NotConnected);
    // Still only the read's error; the default-setup attempt added none.
    EXPECT_EQ(reporter.Errors().size(), 1);
    // The setup given in keeps its single bank with id 3.
    ASSERT_EQ(setup.GetCount(), 1);
    EXPECT_EQ(setup.GetBank(0)->GetId(), 3);
}

TEST_F(InstrumentTransferTest, UnknownModelIsNotConnected)
{
    // A model code no translator knows is reported as not connected, and no block is read.
    sim.SetModel(0x42, 19200);
    sim.SetImage(QByteArray(8192, '\0'), 32);
    EXPECT_EQ(ReadData(), TransferResult::NotConnected);
    EXPECT_EQ(sim.CountRequests(ReadKind), 0);
}

TEST_F(InstrumentTransferTest, DefaultSetupThenWriteSendsExactlyTheSetupBlocks)
{
    const QByteArray image = Serve(ModelCode::Kx310, 19200);
    InstrumentSetup setup;
    // Defaults come from identification alone; no block is read or written, as checked below.
    ASSERT_EQ(Start(&Thread::StartDefaultSetup, &setup), TransferResult::Success);
    InstrumentSetup defaults;
    LocalTranslator(ModelCode::Kx310, {})->GetDefaultSetup(defaults);
    EXPECT_EQ(SetupTexts(setup), SetupTexts(defaults));
    EXPECT_EQ(sim.CountRequests(ReadKind) + sim.CountRequests(WriteKind), 0);

    sim.ClearRequests();
    ASSERT_EQ(Start(&Thread::StartWriteSetup, &setup), TransferResult::Success);
    EXPECT_TRUE(reporter.Errors().isEmpty());
    // Blocks 252 to 255 of 32 bytes cover bytes 8064 to 8191, since 252 × 32 = 8064 and 4 × 32 =
    // 128.
    EXPECT_EQ(BlocksOf(sim.Requests(), WriteKind), Range(252, 4));
    EXPECT_EQ(sim.CountRequests(ReadKind), 0);
    auto encoder = LocalTranslator(ModelCode::Kx310, {});
    encoder->EncodeSetup(setup);
    const QByteArray written = sim.Image();
    // Everything before the settings blocks is left as served.
    EXPECT_EQ(written.left(8064), image.left(8064));
    // The written blocks equal a local encoding of the same setup.
    EXPECT_EQ(written.mid(8064), ImageBytes(*encoder, 8064, 128));

    // Reading the settings back gives the description written.
    InstrumentSetup read;
    ASSERT_EQ(Start(&Thread::StartReadSetup, &read), TransferResult::Success);
    EXPECT_EQ(SetupTexts(read), SetupTexts(setup));
}

TEST_F(InstrumentTransferTest, SettingsWriteKeepsTheBytesTheSettingsDoNotDescribe)
{
    SetSerialTimeoutCap(150);
    const QByteArray image = Serve(ModelCode::Kx420, 115200);
    InstrumentSetup setup;
    LocalTranslator(ModelCode::Kx420, {})->GetDefaultSetup(setup);
    ASSERT_EQ(Start(&Thread::StartWriteSetup, &setup), TransferResult::Success);
    // The settings lie in blocks 0 and 1, which are read first and then written back.
    EXPECT_EQ(BlocksOf(sim.Requests(), ReadKind), Range(0, 2));
    EXPECT_EQ(BlocksOf(sim.Requests(), WriteKind), Range(0, 2));
    const QByteArray written = sim.Image();
    // The encoder starts from the served image, so bytes the settings do not cover match it.
    auto encoder = LocalTranslator(ModelCode::Kx420, image);
    encoder->EncodeSetup(setup);
    EXPECT_EQ(written.left(4), ImageBytes(*encoder, 0, 4));
    // Makes sure the encoding actually changes those 4 bytes, so the equality above tests
    // something.
    EXPECT_NE(written.left(4), image.left(4));
    EXPECT_EQ(written.mid(4), image.mid(4));
}

TEST_F(InstrumentTransferTest, SettingsWriteRefusedForModelsWithoutAnEncoder)
{
    const QByteArray image = Serve(ModelCode::Kx350, 19200);
    InstrumentSetup setup;
    const auto result = Start(&Thread::StartWriteSetup, &setup);
    EXPECT_EQ(result, TransferResult::NotSupported);
    EXPECT_EQ(reporter.Errors(), QStringList{"The settings of this instrument cannot be written."});
    // A row of the language tables like every other message.
    MainLanguage.SetLanguage(Language::Czech);
    EXPECT_EQ(TransferResultText(TransferResult::NotSupported),
              QString::fromUtf8("Nastaven\u00ed tohoto p\u0159\u00edstroje nelze zapsat."));
    MainLanguage.SetLanguage(Language::English);
    EXPECT_EQ(sim.CountRequests(WriteKind), 0);
    EXPECT_EQ(sim.Image(), image);

    // The older protocol has no write at all.
    if (!LocalTranslator(ModelCode::Kx340, {}))
        return;
    sim.SetTextModel("kx340 0", 19200);
    EXPECT_EQ(Start(&Thread::StartWriteSetup, &setup), TransferResult::NotSupported);
    // A second NotSupported message was added.
    EXPECT_EQ(reporter.Errors().size(), 2);
    EXPECT_EQ(sim.CountRequests(WriteKind), 0);
    // No older-protocol block request either.
    EXPECT_EQ(sim.CountRequests(0xA5), 0);
}

TEST_F(InstrumentTransferTest, ModelWithoutSettingsReadsAndWritesNoBlock)
{
    if (!LocalTranslator(ModelCode::Kx460, {}))
        GTEST_SKIP() << "no Kx460 translator in this build";
    Serve(ModelCode::Kx460, 19200);
    InstrumentSetup setup;
    setup.AddBank(std::make_unique<InstrumentSetupBank>(1));
    EXPECT_EQ(Start(&Thread::StartReadSetup, &setup), TransferResult::Success);
    // The description is rebuilt from an area the model does not have.
    EXPECT_EQ(setup.GetCount(), 0);
    EXPECT_EQ(Start(&Thread::StartWriteSetup, &setup), TransferResult::Success);
    EXPECT_EQ(sim.CountRequests(ReadKind) + sim.CountRequests(WriteKind), 0);
    EXPECT_TRUE(reporter.Errors().isEmpty());
    // The window was shown and closed for the empty loop.
    EXPECT_EQ(reporter.TimesShown(), 2);
    EXPECT_FALSE(reporter.Visible());
}

TEST_F(InstrumentTransferTest, FailedSettingsWriteReportsTheFailure)
{
    Serve(ModelCode::Kx310, 19200);
    // Block 254 is the third of the four settings blocks 252 to 255.
    sim.FailBlock(254, Sim::Fault::Refuse, 10);
    InstrumentSetup setup;
    LocalTranslator(ModelCode::Kx310, {})->GetDefaultSetup(setup);
    EXPECT_EQ(Start(&Thread::StartWriteSetup, &setup), TransferResult::TransmissionFailed);
    EXPECT_EQ(reporter.Errors(), QStringList{"Transmission failed"});
    // The blocks before the failure are written, none after it.
    EXPECT_EQ(BlocksOf(sim.Requests(), WriteKind),
              (std::vector<int>{252, 253, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254}));

    // A read that fails leaves the caller's description as it was.
    InstrumentSetup kept;
    kept.AddBank(std::make_unique<InstrumentSetupBank>(2));
    // Block 253 now refuses every attempt of the read.
    sim.FailBlock(253, Sim::Fault::Refuse, 10);
    EXPECT_EQ(Start(&Thread::StartReadSetup, &kept), TransferResult::TransmissionFailed);
    // The failed read leaves the caller's bank with id 2 in place.
    ASSERT_EQ(kept.GetCount(), 1);
    EXPECT_EQ(kept.GetBank(0)->GetId(), 2);
}

TEST_F(InstrumentTransferTest, UploadWritesTheWholeUploadAreaFromACopy)
{
    Serve(ModelCode::Kx420, 19200);
    InstrumentDatabase database;
    // Out of numeric order and with a blank number, to show the caller's list is left as passed.
    database.Add(InstrumentDatabaseItem("200", QStringLiteral("Second"), QStringLiteral("Hall"), 0));
    database.Add(InstrumentDatabaseItem("", QStringLiteral("Blank"), QString(), 0));
    database.Add(InstrumentDatabaseItem("17", QStringLiteral("First"), QStringLiteral("Yard"), 0));
    ASSERT_EQ(Start(&Thread::StartWriteDatabase, &database), TransferResult::Success);
    // 256-byte blocks 2 to 1023 cover bytes 512 to 262143, the same span compared below.
    EXPECT_EQ(BlocksOf(sim.Requests(), WriteKind), Range(2, 1022));
    // The caller's list is neither sorted nor thinned by the packing.
    ASSERT_EQ(database.GetCount(), 3);
    EXPECT_EQ(database.GetItem(0)->GetName(), "Second");

    // The local encoding works on a copy, so `database` itself stays unchanged for the later
    // upload.
    InstrumentDatabase copy = database;
    auto encoder = LocalTranslator(ModelCode::Kx420, {});
    encoder->EncodeDatabase(copy);
    const QByteArray written = sim.Image();
    EXPECT_EQ(written.mid(512), ImageBytes(*encoder, 512, 262144 - 512));

    // A model without an upload area is identified and then told nothing;
    // the user learns that it cannot take records.
    sim.ClearRequests();
    // Kx310 has no upload area, so no write is sent.
    Serve(ModelCode::Kx310, 19200);
    EXPECT_EQ(Start(&Thread::StartWriteDatabase, &database), TransferResult::NoUploadArea);
    EXPECT_EQ(sim.CountRequests(WriteKind), 0);
    EXPECT_EQ(reporter.Errors(), QStringList{"This instrument cannot take records."});
    MainLanguage.SetLanguage(Language::Czech);
    EXPECT_EQ(
        TransferResultText(TransferResult::NoUploadArea),
        QString::fromUtf8("Tento p\u0159\u00edstroj nem\u016f\u017ee p\u0159ijmout z\u00e1znamy."));
    MainLanguage.SetLanguage(Language::English);
}

// Not a test: how much of a full read the software itself costs, against the
// time the bytes need on a 115200-baud line. Run with
// --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*
TEST_F(InstrumentTransferTest, DISABLED_Kx420ReadBenchmark)
{
    SetSerialTimeoutCap(150); // only shortens the slow identification attempts
    const QByteArray image = Serve(ModelCode::Kx420, 115200);
    // Drives the port directly, without a thread or progress window, so only reading and decoding
    // are timed.
    TransferSteps transfer(QStringLiteral("COM3"));
    // Identifies the instrument and builds its translator; the slow attempts happen here, outside
    // the timing.
    auto t = transfer.CreateTranslator();
    ASSERT_NE(t, nullptr);

    const int size = t->GetBlockSize();
    // First block and block count of the data area; a trailing partial block is not counted.
    const int first = t->GetDataStart() / size;
    const int count = t->GetDataLength() / size;
    qint64 lineBytes = 0;
    for (int block = first; block < first + count; ++block) {
        // Request is the read kind, then the block number low byte first: block 300 (0x12C) gives
        // 0xAB, 0x2C, 0x01.
        QByteArray request("\xAB", 1);
        request.append(char(block & 0xFF)).append(char(block >> 8));
        // The reply echoes the request and carries the block's bytes from the served image.
        QByteArray reply = request;
        reply.append(image.mid(qint64(block) * size, size));
        // Sizes after sealing and escaping are what actually crosses the line.
        lineBytes += TransferFrame::EscapeFrame(TransferFrame::SealFrame(request)).size()
                     + TransferFrame::EscapeFrame(TransferFrame::SealFrame(reply)).size();
    }

    QElapsedTimer timer;
    timer.start();
    // Only the block reads are inside this interval; decoding is timed separately.
    for (int block = first; block < first + count; ++block)
        ASSERT_TRUE(transfer.ReadNumberedBlockWithRetry(*t, block));
    const double readMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    InstrumentData decoded;
    t->DecodeData(decoded);
    const double decodeMs = timer.nsecsElapsed() / 1e6;
    // Ten bit times per byte: start, eight data bits, stop.
    const double lineMs = lineBytes * 10.0 * 1000.0 / 115200.0;
    std::printf("Kx420 data area: %d blocks, %lld line bytes\n"
                "  line time at 115200 baud: %.0f ms\n"
                "  read (simulator answering at once): %.1f ms = %.2f %% of line time\n"
                "  decode: %.1f ms\n",
                count, static_cast<long long>(lineBytes), lineMs, readMs, 100.0 * readMs / lineMs,
                decodeMs);
    // Empties the decoded data set once the timings have been printed.
    decoded.Clear();
}
