// timer_storage_test.cpp - the timer component's start conditions and
// expiries (natively on an injected clock; on Windows one loose smoke test
// of the real system timer), and the store of named, typed values with its
// stream and file forms, truncated and odd streams included.
//
// [SECTION] Timer
// [SECTION] Storage

#include "framework/filer.h"
#include "framework/streams.h"
#include "gui/core/zf_classes.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------- [SECTION] Timer

TEST(Timer, StartConditions)
{
    const auto handler = [] { return TNotifyEvent([](TObject*) {}); };
    struct Case {
        const char* name;
        std::function<void(TzfTimer&)> steps;
        bool running;
    };
    const Case cases[] = {
        {"a new timer starts nothing", [](TzfTimer&) {}, false},
        {"no handler", [](TzfTimer& t) { t.SetInterval(50); }, false},
        {"a handler starts it", [&](TzfTimer& t) { t.SetOnTimer(handler()); }, true},
        {"a handler while disabled", [&](TzfTimer& t) {
             t.SetEnabled(false);
             t.SetOnTimer(handler());
         }, false},
        {"enabled afterwards", [&](TzfTimer& t) {
             t.SetEnabled(false);
             t.SetOnTimer(handler());
             t.SetEnabled(true);
         }, true},
        {"interval 0 stops it", [&](TzfTimer& t) {
             t.SetOnTimer(handler());
             t.SetInterval(0);
         }, false},
        {"a negative interval", [&](TzfTimer& t) {
             t.SetOnTimer(handler());
             t.SetInterval(-5);
         }, false},
        {"in a designer never", [&](TzfTimer& t) {
             t.SetState(csDesigning, true);
             t.SetOnTimer(handler());
             t.SetInterval(10);
             t.SetEnabled(false);
             t.SetEnabled(true);
         }, false},
        {"not while loading", [&](TzfTimer& t) {
             t.SetState(csLoading, true);
             t.OnTimer = handler(); // as a form stream binds it
             t.SetInterval(10);
         }, false},
        {"at the end of loading", [&](TzfTimer& t) {
             t.SetState(csLoading, true);
             t.OnTimer = handler();
             t.Loaded();
         }, true},
        {"the handler taken away", [&](TzfTimer& t) {
             t.SetOnTimer(handler());
             t.SetOnTimer(TNotifyEvent());
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfTimer timer(nullptr);
        EXPECT_EQ(timer.Interval(), 1000);
        EXPECT_TRUE(timer.Enabled());
        c.steps(timer);
        EXPECT_EQ(timer.Running(), c.running);
    }
}

// Direct calls of the expiry: the handler runs only while the timer is
// enabled with an interval, whether or not a system timer runs.
TEST(Timer, ExpiryCallsTheHandler)
{
    TzfTimer timer(nullptr);
    std::vector<TObject*> senders;
    timer.SetOnTimer(TNotifyEvent([&](TObject* ASender) { senders.push_back(ASender); }));
    timer.Timer();
    EXPECT_EQ(senders, std::vector<TObject*>{&timer});
    timer.SetEnabled(false);
    timer.Timer();
    timer.SetEnabled(true);
    timer.SetInterval(0);
    timer.Timer();
    EXPECT_EQ(senders.size(), 1u);

    // A handler from code replaces the old one.
    int second = 0;
    timer.SetInterval(10);
    timer.SetOnTimer(TNotifyEvent([&](TObject*) { ++second; }));
    timer.Timer();
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(second, 1);
}

#ifndef _WIN32
// Natively a running timer fires from zfProcessTimers once its interval has
// passed on the injected clock.
class TimerClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock = 5000;
        SetZfTickSource([] { return Clock; });
    }
    void TearDown() override { SetZfTickSource(nullptr); }
    static void Step(std::uint32_t AMs)
    {
        Clock += AMs;
        zfProcessTimers();
    }
    static inline std::uint32_t Clock = 0;
};

TEST_F(TimerClockTest, RestartsOnEveryChange)
{
    TzfTimer timer(nullptr);
    int fired = 0;
    timer.SetInterval(100);
    timer.SetOnTimer(TNotifyEvent([&](TObject*) { ++fired; }));
    Step(60);
    timer.SetInterval(101); // a restart counts from now
    Step(60);
    EXPECT_EQ(fired, 0);
    Step(41);
    EXPECT_EQ(fired, 1);
    timer.SetEnabled(false);
    Step(500);
    EXPECT_EQ(fired, 1);
    timer.SetEnabled(true);
    Step(101);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerClockTest, HandlersThatFreeTimers)
{
    // The first of two due timers frees both; the second is not touched
    // (the sanitizers watch), and a freed timer fires no more.
    std::unique_ptr<TzfTimer> first = std::make_unique<TzfTimer>(nullptr);
    std::unique_ptr<TzfTimer> second = std::make_unique<TzfTimer>(nullptr);
    int secondFired = 0;
    first->SetInterval(10);
    second->SetInterval(10);
    first->SetOnTimer(TNotifyEvent([&](TObject*) {
        second.reset();
        first.reset();
    }));
    second->SetOnTimer(TNotifyEvent([&](TObject*) { ++secondFired; }));
    Step(10);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondFired, 0);
    Step(10);

    // A timer freed by its owner stops too.
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* owned = new TzfTimer(owner.get());
    int ownedFired = 0;
    owned->SetInterval(10);
    owned->SetOnTimer(TNotifyEvent([&](TObject*) { ++ownedFired; }));
    owner.reset();
    Step(10);
    EXPECT_EQ(ownedFired, 0);
}
#else
// The real system timer, loosely: it fires through the message pump within
// a generous time.
TEST(Timer, SystemTimerFiresThroughTheMessagePump)
{
    TzfTimer timer(nullptr);
    int fired = 0;
    timer.SetInterval(10);
    timer.SetOnTimer(TNotifyEvent([&](TObject* ASender) {
        EXPECT_EQ(ASender, &timer);
        ++fired;
    }));
    ASSERT_TRUE(timer.Running());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fired < 2 && std::chrono::steady_clock::now() < until) {
        zfProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(fired, 2);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
}
#endif

// ---------------------------------------------------------------- [SECTION] Storage

constexpr std::uint8_t Tag(TValueType AType) { return static_cast<std::uint8_t>(AType); }

TEST(Storage, ValuesByName)
{
    TzfStorage storage;
    TzfStorageItem& item = storage.GetValues(u"Width");
    EXPECT_EQ(storage.Count(), 1);
    EXPECT_EQ(&storage.GetValues(u"Width"), &item);
    EXPECT_EQ(&storage.GetValues(u"WIDTH"), &item) << "names ignore case";
    EXPECT_EQ(storage.Count(), 1);
    storage.GetValues(u"Height");
    EXPECT_EQ(storage.Count(), 2);
    EXPECT_EQ(storage.Name(1), u"Height");

    struct Case {
        const char* name;
        std::function<void(TzfStorageItem&)> set;
        std::uint8_t type;
    };
    const Case cases[] = {
        {"integer", [](auto& i) { i.SetAsInteger(7); }, Tag(TValueType::vaInt32)},
        {"float", [](auto& i) { i.SetAsFloat(1.5f); }, Tag(TValueType::vaSingle)},
        {"text", [](auto& i) { i.SetAsString(u"x"); }, Tag(TValueType::vaWString)},
        {"true", [](auto& i) { i.SetAsBool(true); }, Tag(TValueType::vaTrue)},
        {"false", [](auto& i) { i.SetAsBool(false); }, Tag(TValueType::vaFalse)},
        {"stream", [](auto& i) { i.GetAsStream(); }, Tag(TValueType::vaBinary)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfStorageItem i;
        EXPECT_FALSE(i.HasValue());
        c.set(i);
        EXPECT_EQ(i.ValueType(), c.type);
        EXPECT_TRUE(i.HasValue());
        EXPECT_EQ(i.GetAsBool(), c.type == Tag(TValueType::vaTrue));
    }
}

// A storage with one value of every kind, and the types they read back as.
struct TStored {
    const char* name;
    std::function<void(TzfStorageItem&)> set;
    std::uint8_t typeRead;
    std::function<void(TzfStorageItem&)> check;
};

std::vector<TStored> EveryKind()
{
    return {
        {"small", [](auto& i) { i.SetAsInteger(-5); }, Tag(TValueType::vaInt8),
         [](auto& i) { EXPECT_EQ(i.AsInteger(), -5); }},
        {"medium", [](auto& i) { i.SetAsInteger(300); }, Tag(TValueType::vaInt16),
         [](auto& i) { EXPECT_EQ(i.AsInteger(), 300); }},
        {"large", [](auto& i) { i.SetAsInteger(-70000); }, Tag(TValueType::vaInt32),
         [](auto& i) { EXPECT_EQ(i.AsInteger(), -70000); }},
        {"float", [](auto& i) { i.SetAsFloat(0.25f); }, Tag(TValueType::vaExtended),
         [](auto& i) { EXPECT_EQ(i.AsFloat(), 0.25f); }},
        {"text", [](auto& i) { i.SetAsString(u"plain"); }, Tag(TValueType::vaWString),
         [](auto& i) { EXPECT_EQ(i.AsString(), u"plain"); }},
        {"wide text", [](auto& i) { i.SetAsString(u"\u0416\u00E9"); }, Tag(TValueType::vaWString),
         [](auto& i) { EXPECT_EQ(i.AsString(), u"\u0416\u00E9"); }},
        {"on", [](auto& i) { i.SetAsBool(true); }, Tag(TValueType::vaTrue), [](auto& i) { EXPECT_TRUE(i.GetAsBool()); }},
        {"off", [](auto& i) { i.SetAsBool(false); }, Tag(TValueType::vaFalse),
         [](auto& i) { EXPECT_FALSE(i.GetAsBool()); }},
        {"bytes",
         [](auto& i) { i.GetAsStream().WriteBuffer("\0\1\2\3", 4); },
         Tag(TValueType::vaBinary),
         [](auto& i) { EXPECT_EQ(i.GetAsStream().Bytes(), (std::vector<std::uint8_t>{0, 1, 2, 3})); }},
        {"no bytes", [](auto& i) { i.GetAsStream(); }, Tag(TValueType::vaBinary),
         [](auto& i) { EXPECT_EQ(i.GetAsStream().Size(), 0); }},
        {"\xC5\x82\xC3\xB3" "d\xC5\xBA", // a name beyond ASCII
         [](auto& i) { i.SetAsInteger(1); }, Tag(TValueType::vaInt8), [](auto& i) { EXPECT_EQ(i.AsInteger(), 1); }},
    };
}

TEST(Storage, StreamRoundTrip)
{
    const std::vector<TStored> kinds = EveryKind();
    TzfStorage storage;
    for (const auto& k : kinds) k.set(storage.GetValues(Utf8ToWide(k.name)));
    storage.GetValues(u"never set"); // nothing to write: left out
    TMemoryStream stream;
    storage.SaveToStream(stream);

    const auto& bytes = stream.Bytes();
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), std::string("TPF0\x04Root\x00", 10));
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
    EXPECT_EQ(bytes[bytes.size() - 2], 0);

    // Loaded over a storage with other names: those stay.
    TzfStorage back;
    back.GetValues(u"kept").SetAsInteger(42);
    back.GetValues(u"small").SetAsString(u"replaced");
    stream.SetPosition(0);
    back.LoadFromStream(stream);
    EXPECT_EQ(back.GetValues(u"kept").AsInteger(), 42);
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        TzfStorageItem& item = back.GetValues(Utf8ToWide(k.name));
        EXPECT_EQ(item.ValueType(), k.typeRead);
        k.check(item);
    }
    EXPECT_EQ(back.Count(), static_cast<int>(kinds.size()) + 1) << "\"never set\" was not written";

    TTempFolder folder;
    storage.SaveToFile(folder.File(u"values.bin"));
    TzfStorage fromFile;
    fromFile.LoadFromFile(folder.File(u"values.bin"));
    EXPECT_EQ(fromFile.GetValues(u"large").AsInteger(), -70000);
    EXPECT_EQ(fromFile.GetValues(u"wide text").AsString(), u"\u0416\u00E9");
    EXPECT_THROW(fromFile.LoadFromFile(folder.File(u"missing.bin")), Exception);
}

TEST(Storage, OddAndTruncatedStreams)
{
    // A value of a kind the store does not keep (an identifier) is skipped,
    // and the names after it are still read.
    TMemoryStream odd;
    TWriter writer(odd);
    odd.WriteBuffer("TPF0", 4);
    writer.WriteStr(u"Root");
    writer.WriteStr(u"");
    writer.WriteStr(u"ident");
    writer.WriteIdent(u"clRed");
    writer.WriteStr(u"single");
    writer.WriteValue(TValueType::vaSingle);
    const float quarter = 0.25f;
    odd.WriteBuffer(&quarter, 4);
    writer.WriteStr(u"list");
    writer.WriteListBegin();
    writer.WriteInteger(1);
    writer.WriteListEnd();
    writer.WriteStr(u"after");
    writer.WriteInteger(9);
    writer.WriteListEnd();
    writer.WriteListEnd();
    odd.SetPosition(0);
    TzfStorage storage;
    storage.LoadFromStream(odd);
    EXPECT_FALSE(storage.GetValues(u"ident").HasValue());
    EXPECT_FALSE(storage.GetValues(u"list").HasValue());
    EXPECT_EQ(storage.GetValues(u"single").ValueType(), Tag(TValueType::vaSingle));
    EXPECT_EQ(storage.GetValues(u"single").AsFloat(), 0.25f);
    EXPECT_EQ(storage.GetValues(u"after").AsInteger(), 9);

    // Every cut of a good stream fails with a stream error, never a crash
    // or a read beyond the bytes (the sanitizers watch).
    TzfStorage full;
    for (const auto& k : EveryKind()) k.set(full.GetValues(Utf8ToWide(k.name)));
    TMemoryStream whole;
    full.SaveToStream(whole);
    const auto& bytes = whole.Bytes();
    for (size_t cut = 0; cut + 1 < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        TMemoryStream part;
        if (cut) part.WriteBuffer(bytes.data(), static_cast<std::int64_t>(cut));
        part.SetPosition(0);
        TzfStorage target;
        EXPECT_THROW(target.LoadFromStream(part), Exception);
    }

    // A binary value claiming more bytes than there are.
    TMemoryStream huge;
    huge.WriteBuffer("TPF0\x04Root\x00\x01x\x0A\xFF\xFF\xFF\x7F", 17);
    huge.SetPosition(0);
    TzfStorage target;
    EXPECT_THROW(target.LoadFromStream(huge), Exception);
}

} // namespace
