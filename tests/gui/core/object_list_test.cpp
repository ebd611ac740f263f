// object_list_test.cpp - the list of object references: growth by its fixed
// step, the editing operations, the quicksort, and the operations that free
// their entries, also when an entry's destructor looks at the list.

#include "gui/core/zf_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Five named objects the lists refer to, and the list as letters ("-" for
// a null entry), so expectations read as text.
class ObjectListTest : public ::testing::Test {
public:
    // Each object's name is a single letter, which is what lets the letter helper turn a list back
    // into text.
    ObjectListTest()
    {
        for (char c = 'A'; c <= 'E'; ++c) {
            Objects.push_back(std::make_unique<TzfObject>(nullptr));
            Objects.back()->SetName(WideString(1, static_cast<WideChar>(c)));
        }
    }

    // The index is the distance from 'A', so 'C' gives 2. Only 'A' to 'E' are valid, and the
    // pointer stays owned by the fixture.
    TzfObject* Of(char ALetter) const { return Objects[static_cast<size_t>(ALetter - 'A')].get(); }

    // Appends to what the list already holds; a '-' in the text becomes a null entry.
    void Fill(TzfObjectList& AList, const std::string& ALetters) const
    {
        for (char c : ALetters) AList.Add(c == '-' ? nullptr : Of(c));
    }

    static std::string Letters(const TzfObjectList& AList)
    {
        std::string s;
        for (int i = 0; i < AList.Count(); ++i) {
            TzfObject* o = AList.Get(i);
            s += o ? static_cast<char>(o->Name()[0]) : '-';
        }
        return s;
    }

    // Owns the five objects for the whole test. Lists filled from here only refer to them, so the
    // operations that free entries must not be run on such a list.
    std::vector<std::unique_ptr<TzfObject>> Objects;
};

TEST_F(ObjectListTest, CapacityGrowsByTheFixedStep)
{
    TzfObjectList list;
    EXPECT_EQ(list.Capacity(), 0);
    list.Add(Of('A'));
    EXPECT_EQ(list.Capacity(), 16);
    // The first Add already reserved 16 places, so these fifteen more fill the list exactly
    // without another step.
    for (int i = 1; i < 16; ++i) list.Add(Of('A'));
    EXPECT_EQ(list.Capacity(), 16);
    list.Add(Of('B')); // full: one more step
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(list.Count(), 17);

    // 17 entries plus 20 nulls need 37 places. The capacity goes from 32 to 37, not to the next
    // step at 48.
    list.AddNils(20); // short: raised to exactly what is needed
    EXPECT_EQ(list.Capacity(), 37);
    list.InsertNils(0, 3);
    EXPECT_EQ(list.Capacity(), 40);
    // The three inserted nulls left 40 entries in 40 places, so Expand adds its step of 16 and
    // gives 56.
    list.Expand(); // full: one step
    EXPECT_EQ(list.Capacity(), 56);
    list.Expand(); // not full: nothing
    EXPECT_EQ(list.Capacity(), 56);
    // A request below the present capacity is already met and never shrinks the list.
    list.RequiredCapacity(10);
    EXPECT_EQ(list.Capacity(), 56);

    list.SetCapacity(2); // below Count: the list is cut
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Capacity(), 2);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);

    // Growing through the count fills the new places with nulls and reserves exactly 5, not a step
    // of 16.
    list.SetCount(5);
    EXPECT_EQ(Letters(list), "-----");
    EXPECT_EQ(list.Capacity(), 5);
    list.SetCount(2);
    EXPECT_EQ(Letters(list), "--");
}

TEST_F(ObjectListTest, EditingOperations)
{
    struct Case {
        const char* name;
        const char* before;
        // The fixture is passed in so that the lambdas, which capture nothing, can still reach its
        // objects.
        std::function<void(ObjectListTest&, TzfObjectList&)> edit;
        const char* after;
    };
    // The target index of Move counts after the entry was taken out: for Move(1, 3), B leaves ACDE
    // and goes in at 3, giving ACDBE.
    const Case cases[] = {
        {"move forward", "ABCDE", [](auto&, auto& l) { l.Move(1, 3); }, "ACDBE"},
        {"move back", "ABCDE", [](auto&, auto& l) { l.Move(3, 1); }, "ADBCE"},
        {"move to itself", "ABC", [](auto&, auto& l) { l.Move(1, 1); }, "ABC"},
        {"pack", "-A-B-", [](auto&, auto& l) { l.Pack(); }, "AB"},
        {"pack all nulls", "---", [](auto&, auto& l) { l.Pack(); }, ""},
        {"exchange", "ABC", [](auto&, auto& l) { l.Exchange(0, 2); }, "CBA"},
        {"insert at front", "BC", [](auto& t, auto& l) { l.Insert(0, t.Of('A')); }, "ABC"},
        {"insert at end", "AB", [](auto& t, auto& l) { l.Insert(2, t.Of('C')); }, "ABC"},
        {"insert nils", "AB", [](auto&, auto& l) { l.InsertNils(1, 2); }, "A--B"},
        {"insert no nils", "AB", [](auto&, auto& l) { l.InsertNils(1, 0); }, "AB"},
        {"delete", "ABC", [](auto&, auto& l) { l.Delete(1); }, "AC"},
        {"delete items", "ABCDE", [](auto&, auto& l) { l.DeleteItems(1, 3); }, "AE"},
        {"delete no items", "ABC", [](auto&, auto& l) { l.DeleteItems(1, 0); }, "ABC"},
        {"remove the first equal", "ABAB", [](auto& t, auto& l) { EXPECT_EQ(l.Remove(t.Of('B')), 1); }, "AAB"},
        {"remove a missing one", "AB", [](auto& t, auto& l) { EXPECT_EQ(l.Remove(t.Of('C')), -1); }, "AB"},
        {"push and pop", "A", [](auto& t, auto& l) { l.Push(t.Of('B')); EXPECT_EQ(l.Pop(), t.Of('B')); }, "A"},
        {"pop an empty list", "", [](auto&, auto& l) { EXPECT_EQ(l.Pop(), nullptr); }, ""},
        {"first and last", "ABC",
         [](auto& t, auto& l) {
             EXPECT_EQ(l.GetFirst(), t.Of('A'));
             EXPECT_EQ(l.GetLast(), t.Of('C'));
             // SetFirst and SetLast replace entries instead of inserting, so ABC becomes EBD and
             // still has three entries.
             l.SetFirst(t.Of('E'));
             l.SetLast(t.Of('D'));
         },
         "EBD"},
        {"put", "ABC", [](auto&, auto& l) { l.Put(1, nullptr); }, "A-C"},
        {"add objects",
         "AB",
         [](auto& t, auto& l) {
             TzfObjectList other;
             t.Fill(other, "CD");
             EXPECT_EQ(l.AddObjects(&other), 2);
             // A null list is accepted, adds nothing and reports 0.
             EXPECT_EQ(l.AddObjects(nullptr), 0);
         },
         "ABCD"},
        {"add a list to itself", "AB", [](auto&, auto& l) { EXPECT_EQ(l.AddObjects(&l), 2); }, "ABAB"},
        {"remove objects",
         "ABCAB",
         [](auto& t, auto& l) {
             TzfObjectList other;
             t.Fill(other, "BE");
             // Each entry of the other list takes out one match at most. B goes once from ABCAB,
             // leaving the second B, and E, which is not there, is passed over.
             l.RemoveObjects(&other);
         },
         "ACAB"},
        {"remove a list from itself", "ABC", [](auto&, auto& l) { l.RemoveObjects(&l); }, ""},
    };
    // Every case gets a new list, so no case depends on the one before it; the trace names the
    // case that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfObjectList list;
        Fill(list, c.before);
        c.edit(*this, list);
        EXPECT_EQ(Letters(list), c.after);
    }

    TzfObjectList empty;
    EXPECT_EQ(empty.IndexOf(Of('A')), -1);
    TzfObjectList list;
    Fill(list, "ABCDEDCBA");
    EXPECT_EQ(list.IndexOf(Of('C')), 2) << "the first from the front";
    // No null was put into this list, so looking for one finds nothing.
    EXPECT_EQ(list.IndexOf(nullptr), -1);
}

TEST_F(ObjectListTest, SortOrdersByTheComparison)
{
    const auto byName = [](TzfObject* A, TzfObject* B) { return CompareText(A->Name(), B->Name()); };
    // The fixed seed makes every run sort the same sequences, so a failure can be repeated.
    std::mt19937 random(7);
    // The sizes cover the empty list, the smallest ones and 17, one entry past the first capacity
    // step. From 17 on, equal entries are certain, as there are only five objects.
    for (int size : {0, 1, 2, 3, 17, 200}) {
        SCOPED_TRACE(size);
        TzfObjectList list;
        std::vector<TzfObject*> expected;
        for (int i = 0; i < size; ++i) {
            TzfObject* o = Of(static_cast<char>('A' + random() % 5));
            list.Add(o);
            expected.push_back(o);
        }
        list.Sort(byName);
        // Each neighbouring pair in order is enough to show that the whole list is in order.
        for (int i = 1; i < list.Count(); ++i) EXPECT_LE(byName(list.Get(i - 1), list.Get(i)), 0);
        std::vector<TzfObject*> sorted;
        for (int i = 0; i < list.Count(); ++i) sorted.push_back(list.Get(i));
        // Both copies are put into one common order by address, so the comparison checks which
        // entries are there and how often, not where the list placed them.
        std::sort(expected.begin(), expected.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, expected) << "the same entries, only reordered";
    }

    // A comparison that is no order at all still sorts within the array
    // (the sanitizers watch) and loses no entry.
    TzfObjectList list;
    Fill(list, "ABCDEABCDEABCDEABCDE");
    // Gives -1, 0 or 1 regardless of the entries. The cast comes before the subtraction because
    // the random value is unsigned and 0 - 1 would wrap.
    list.Sort([&](TzfObject*, TzfObject*) { return static_cast<int>(random() % 3) - 1; });
    EXPECT_EQ(list.Count(), 20);
    for (char c = 'A'; c <= 'E'; ++c) {
        int n = 0;
        for (int i = 0; i < list.Count(); ++i) n += list.Get(i) == Of(c);
        // The five letters were added four times over, so each object must still be there four
        // times.
        EXPECT_EQ(n, 4);
    }
}

// An object that writes its name into a log when it goes, and may look at
// a list from its destructor.
class TLoggedObject : public TzfObject {
public:
    // Keeps a reference to the log, so the string must outlive the object.
    TLoggedObject(char AName, std::string& ALog) : TzfObject(nullptr), FLog(ALog), FName(AName) {}
    ~TLoggedObject() override
    {
        // The letter is logged before the list is looked at, so the log shows the order in which
        // destructors start.
        FLog += FName;
        if (List) {
            // The list no longer holds this object, and what it holds is
            // alive: each entry is asked for its name.
            EXPECT_EQ(List->IndexOf(this), -1);
            for (int i = 0; i < List->Count(); ++i)
                if (List->Get(i)) {
                    EXPECT_FALSE(List->Get(i)->Name().empty());
                }
            // The object is already out of the list, so this checks that a Remove from inside a
            // freeing operation finds nothing and disturbs nothing.
            List->Remove(this);
        }
    }
    // Null means the destructor does not look at any list. The object does not own the list, which
    // must still exist when a watching object is freed.
    TzfObjectList* List = nullptr;

private:
    std::string& FLog;
    char FName;
};

TEST_F(ObjectListTest, FreeingOperations)
{
    std::string log;
    // Unlike the fixture's helper, this creates new objects on the heap, which the freeing
    // operations may delete.
    const auto fill = [&](TzfObjectList& AList, const std::string& ALetters, bool AWatch) {
        for (char c : ALetters) {
            auto* o = new TLoggedObject(c, log);
            o->SetName(WideString(1, static_cast<WideChar>(c)));
            if (AWatch) o->List = &AList;
            AList.Add(o);
        }
    };
    struct Case {
        const char* name;
        const char* before;
        std::function<void(TzfObjectList&)> edit;
        // The letters in the order the destructors ran, so it checks the sequence as well as the
        // selection.
        const char* freed;
        const char* after;
    };
    // A range is freed from front to back and cut at the end of the list: 10 items from index 1 of
    // ABC frees only B and C. Clean goes from the back.
    const Case cases[] = {
        {"delete and free", "ABC", [](auto& l) { l.DeleteAndFree(1); }, "B", "AC"},
        {"delete and free items", "ABCDE", [](auto& l) { l.DeleteAndFreeItems(1, 2); }, "BC", "ADE"},
        {"items beyond the end", "ABC", [](auto& l) { l.DeleteAndFreeItems(1, 10); }, "BC", "A"},
        {"clean, last first", "ABC", [](auto& l) { l.Clean(); }, "CBA", ""},
    };
    for (bool watch : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (watch ? ", watched from the destructors" : ""));
            log.clear();
            TzfObjectList list;
            fill(list, c.before, watch);
            c.edit(list);
            EXPECT_EQ(log, c.freed);
            EXPECT_EQ(Letters(list), c.after);
            log.clear();
            // The remaining entries stop watching before the cleanup, which only releases them.
            // The cast holds because every entry came from the local fill.
            for (int i = 0; i < list.Count(); ++i) static_cast<TLoggedObject*>(list.Get(i))->List = nullptr;
            list.Clean();
        }
    }

    TzfObjectList list;
    fill(list, "AB", false);
    log.clear();
    TzfObject* b = list.Get(1);
    EXPECT_EQ(list.RemoveAndFree(b), 1);
    EXPECT_EQ(log, "B");
    // This object belongs to the fixture, so freeing it here would delete it a second time later.
    EXPECT_EQ(list.RemoveAndFree(Of('C')), -1) << "not in the list: not freed";
    list.Clean();

    auto owned = std::make_unique<TzfObjectList>();
    fill(*owned, "XY", false);
    log.clear();
    // Frees the entries from the back, then the list itself, and leaves the caller's pointer null,
    // which the second call relies on.
    TzfObjectList::CleanFree(owned);
    EXPECT_EQ(log, "YX");
    EXPECT_EQ(owned, nullptr);
    TzfObjectList::CleanFree(owned); // no list: nothing

    // A plain Clear frees nothing.
    std::string kept;
    // Lives on the stack, so a Clear that deleted its entries would destroy it twice. The log is
    // declared first and therefore outlives it.
    TLoggedObject survivor('S', kept);
    TzfObjectList plain;
    plain.Add(&survivor);
    plain.Clear();
    EXPECT_EQ(kept, "");
}

TEST_F(ObjectListTest, ErrorRaisesListIndexError)
{
    TzfObjectList list;
    try {
        list.Error();
        // Reached only when Error returns instead of throwing.
        FAIL() << "no error raised";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), u"List index error");
    }
}

} // namespace
