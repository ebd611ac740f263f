// lists_bench - what our list box, string list box and tree view cost with
// a user's amount of data, beside the platform's own LISTBOX and
// SysTreeView32 filled with the same data in the same kind of window. Not a
// test: scripts/bench-lists.sh runs it many times, interleaved, and prints
// the medians with each process's peak memory.
//
// One run measures one control on one side, in a fresh process, so that
// the peak memory it reports is that control's:
//   lists_bench.exe ours|platform list|strings|tree
// It prints one report line per operation, "<operation> <ms> ms"
// (tests/support/bench_report.h). Every operation that paints is
// ended by painting the window synchronously (UpdateWindow), so what the
// user waits for is inside the figure. With LISTS_BENCH_LOOP=<n> in the
// environment our side also adds n rows one at a time and repaints n
// times at each size (loop_add_*, loop_repaint_*), and the tree's node is
// opened and closed n times (loop_expand_collapse): a run long enough to
// profile what one frame costs.

#include "gui/controls/zf_listbox.h"
#include "gui/gdiplus/zf_canvas_gdip_internal.h"
#include "tests/gui/controls/demo_window.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/bench_report.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Run names such as "first_paint_100k" and "fill_100k" are written out as text, so a change of
// either count must change those names too. Both sides share these constants, so they hold the
// same data in the same area.
constexpr int kCount = 100000;
constexpr int kSmall = 100;
constexpr int kWidth = 300, kHeight = 400;

// Milliseconds from the performance counter, whose rate is fixed while the system runs and so is
// read once. The arithmetic is in double to keep fractions: 25,000 ticks at 10,000,000 a second
// give 2.5 ms.
double Now()
{
    static LARGE_INTEGER frequency {};
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

void Report(const char* AName, double AMs) { BenchReport(AName, AMs, "ms"); }

double Time(const std::function<void()>& AWork)
{
    const double start = Now();
    AWork();
    return Now() - start;
}

// With LISTS_BENCH_MARK in the environment every step is bracketed on
// stderr ("@@ begin <step>", "@@ end <step>"), so that a trace the
// platform writes there (WINEDEBUG=trace+gdiplus) can be cut by step, and
// the end says what the step cost besides its time: the C++ heap blocks
// made and the GDI+ functions called, by function.
bool Marking()
{
    // Read once, on the first call, so that the answer cannot change between a step's begin and
    // its end.
    static const bool marking = std::getenv("LISTS_BENCH_MARK") != nullptr;
    return marking;
}

// CountEntry keeps pointers to the values in this map. That works because a std::map does not move
// its elements when others are inserted; a container that relocates them would leave those
// pointers dangling.
std::map<std::string, std::uint64_t>& GdipCallsByName()
{
    static std::map<std::string, std::uint64_t> calls;
    return calls;
}

// Each GDI+ entry point goes through a counter of its own while marking.
template <int N, typename TFunction>
struct TCountedEntry;
// The replacement must be a plain function pointer, which cannot carry state, so the original and
// the counter are static members. N makes a separate class for each entry point; without it two
// functions of the same signature would share one original and one counter.
template <int N, typename TResult, typename... TArgs>
struct TCountedEntry<N, TResult(WINAPI*)(TArgs...)> {
    static inline TResult(WINAPI* Original)(TArgs...) = nullptr;
    static inline std::uint64_t* Count = nullptr;
    static TResult WINAPI Call(TArgs... AArgs)
    {
        ++*Count;
        return Original(AArgs...);
    }
};

// Swaps one pointer in the entry table for its counting wrapper; an entry that is null stays null.
// It must run once for each N: a second run would store the wrapper as its own original, and the
// next call would recurse without end.
template <int N, typename TFunction>
void CountEntry(TFunction TGdipEntryPoints::*AEntry, const char* AName)
{
    TFunction& entry = GdipEntryPoints().*AEntry;
    if (!entry) return;
    using TCounted = TCountedEntry<N, TFunction>;
    // The original and the counter are set before the wrapper goes into the table, since Call uses
    // both without a check.
    TCounted::Original = entry;
    TCounted::Count = &GdipCallsByName()[AName];
    entry = &TCounted::Call;
}

// Runs from the first Mark, and the static flag keeps the wrappers from being installed twice.
// Without marking nothing is replaced, so ordinary timings do not pay for the counting.
void CountGdipCalls()
{
    static bool counting = false;
    if (counting || !Marking()) return;
    counting = true;
    gCountAllocations = true;
// __COUNTER__ yields a new N at each expansion, and #name becomes the key printed at the end of a
// step. The result and the parameters are not needed, as the template deduces them from the
// table's member.
#define LISTS_BENCH_COUNT(name, result, params) CountEntry<__COUNTER__>(&TGdipEntryPoints::name, #name);
    ZF_GDIP_FUNCTIONS(LISTS_BENCH_COUNT)
#undef LISTS_BENCH_COUNT
}

// "begin" stores the running totals and any other word prints how far they have moved since. There
// is one set of stored totals, so steps must not be nested: an inner begin would overwrite the
// outer one's.
void Mark(const char* AWhat, const char* AName)
{
    if (!Marking()) return;
    static std::uint64_t heapBlocks = 0, calls = 0;
    static std::map<std::string, std::uint64_t> byName;
    CountGdipCalls();
    if (std::strcmp(AWhat, "begin") == 0) {
        heapBlocks = gAllocations;
        calls = GdipCounters().Calls;
        byName = GdipCallsByName();
        std::fprintf(stderr, "@@ begin %s\n", AName);
    } else {
        std::fprintf(stderr, "@@ end %s heap_blocks %llu gdip_calls %llu:", AName,
                     static_cast<unsigned long long>(gAllocations - heapBlocks),
                     static_cast<unsigned long long>(GdipCounters().Calls - calls));
        // Only functions called during the step are listed. A name absent from the stored copy
        // reads as 0 through operator[], so its whole count is shown.
        for (const auto& [name, count] : GdipCallsByName())
            if (count != byName[name]) std::fprintf(stderr, " %s %llu", name.c_str(), static_cast<unsigned long long>(count - byName[name]));
        std::fprintf(stderr, "\n");
    }
    std::fflush(stderr);
}

// The marks stand outside Time, so taking and printing the counts is not part of the milliseconds.
// AWork has to do its own painting if the figure is to include it.
void Measure(const char* AName, const std::function<void()>& AWork)
{
    Mark("begin", AName);
    const double ms = Time(AWork);
    Mark("end", AName);
    Report(AName, ms);
}

// Pads to six digits, so Text(42) is "Item 000042" and all rows up to 99,999 have the same length.
// No row begins with "q", which the type-ahead step relies on.
std::wstring Text(int AIndex)
{
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"Item %06d", AIndex);
    return buffer;
}

// UpdateWindow sends WM_PAINT directly and returns when it is handled, but only if something is
// invalid; hence the whole client area is invalidated first. FALSE leaves out the request to erase
// the background.
void Paint(HWND AWindow)
{
    InvalidateRect(AWindow, nullptr, FALSE);
    UpdateWindow(AWindow);
}

// Handles what is already queued and returns without waiting, so that messages left from setting
// up do not fall into a measured step.
void Drain()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// ---------------------------------------------------------------- the platform's controls

HWND PlatformHost()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ListsBenchHost";
    RegisterClassW(&wc);
    // The host has to be visible: a child of a hidden window gets no WM_PAINT, and the paint steps
    // would measure nothing.
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"lists bench", WS_POPUP | WS_VISIBLE, 60, 60, kWidth, kHeight,
                                nullptr, nullptr, wc.hInstance, nullptr);
    Drain();
    return host;
}

// LBS_NOINTEGRALHEIGHT keeps the full height instead of trimming it to whole rows. LBS_EXTENDEDSEL
// is what allows the range and select-all steps. Without LBS_SORT a new string goes to the end,
// with no search for its place.
HWND PlatformList(HWND AHost)
{
    return CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT |
                               LBS_EXTENDEDSEL | LBS_NOTIFY, 0, 0, kWidth, kHeight, AHost, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Appends to what is there, so callers empty the list between sizes. Redrawing is off while
// filling, and turning it on again does not paint; the caller does that.
void FillPlatformList(HWND AList, int ACount)
{
    SendMessageW(AList, WM_SETREDRAW, FALSE, 0);
    // Reserves the string memory in bytes: "Item 000042" is 11 characters and a terminator, 12 of
    // two bytes each, so 24 a row and 2,400,000 for 100,000 rows.
    SendMessageW(AList, LB_INITSTORAGE, WPARAM(ACount), LPARAM(ACount) * 24);
    for (int i = 0; i < ACount; ++i) SendMessageW(AList, LB_ADDSTRING, 0, LPARAM(Text(i).c_str()));
    SendMessageW(AList, WM_SETREDRAW, TRUE, 0);
}

void RunPlatformList()
{
    HWND host = PlatformHost();
    HWND list = PlatformList(host);
    Drain();
    for (int n : {kSmall, kCount}) {
        FillPlatformList(list, n);
        const std::string size = n == kSmall ? "100" : "100k";
        Measure(("first_paint_" + size).c_str(), [&] { Paint(list); });
        Measure(("repaint_" + size).c_str(), [&] { Paint(list); });
        // UpdateWindow alone paints just what the control itself invalidated for the new row; the
        // next step adds another row and paints everything. The list thus holds n rows before this
        // step and n + 1 before the next.
        Measure(("add_one_at_" + size).c_str(), [&] {
            SendMessageW(list, LB_ADDSTRING, 0, LPARAM(L"Zebra"));
            UpdateWindow(list);
        });
        Measure(("add_one_repaint_at_" + size).c_str(), [&] {
            SendMessageW(list, LB_ADDSTRING, 0, LPARAM(L"Zebra"));
            Paint(list);
        });
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
    }
    // Unlike the fills in the loop above, this one is timed, together with its first paint.
    Measure("fill_100k", [&] {
        FillPlatformList(list, kCount);
        UpdateWindow(list);
    });
    SendMessageW(list, LB_SETCARETINDEX, 0, FALSE);
    SetFocus(list);
    Measure("type_ahead_no_match", [&] {
        // No row starts with this letter, so the search finds nothing to stop at and has to go
        // through the rows.
        SendMessageW(list, WM_CHAR, L'q', 1);
        UpdateWindow(list);
    });
    Measure("range_select_all_rows", [&] {
        SendMessageW(list, LB_SELITEMRANGEEX, 0, kCount - 1);
        UpdateWindow(list);
    });
    // Index -1 means every row. The range step left them all selected, so they are cleared here,
    // untimed, to give select_all real work.
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    Measure("select_all", [&] {
        SendMessageW(list, LB_SETSEL, TRUE, -1);
        UpdateWindow(list);
    });
    Measure("clear_100k", [&] {
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        UpdateWindow(list);
    });
    // The clear step emptied the list; it is filled again so that destroying it has 100,000 rows
    // to free.
    FillPlatformList(list, kCount);
    UpdateWindow(list);
    Measure("destroy_100k", [&] { DestroyWindow(list); });
    DestroyWindow(host);
}

// Fills the tree the benchmark uses: one node with 1,000 children (a
// hundredth of ACount), then the rest breadth first under four more top
// nodes, three children each, at most 10 levels deep.
template <class TAdd>
void FillTree(const TAdd& AAdd, int ACount = kCount)
{
    using TNode = decltype(AAdd(nullptr, 0, 0));
    // For 100,000 nodes this is 1,000 children, for 100 nodes it is 1. The top nodes below are
    // added without checking ACount, so a very small count would be exceeded.
    const int children = std::min(1000, ACount / 100);
    // The big node has to be the first one added: both tree runs take the first item they see as
    // the node to expand.
    TNode big = AAdd(TNode {}, 0, 0);
    for (int i = 0; i < children; ++i) AAdd(big, i + 1, 1);
    struct TQueued {
        TNode Node;
        int Level;
    };
    std::vector<TQueued> queue;
    // Continues the numbering after the big node and its children. With 100,000 nodes the four top
    // nodes get 1001 to 1004 and the queue goes on from 1005, so each index from 0 to ACount - 1
    // is used once.
    int made = children + 1;
    for (int i = 0; i < 4; ++i) queue.push_back({AAdd(TNode {}, made++, 0), 0});
    for (size_t at = 0; at < queue.size() && made < ACount; ++at) {
        // A copy, not a reference: push_back below may reallocate the queue while the parent is
        // still in use.
        const TQueued parent = queue[at];
        // Levels 0 to 9 make the ten. Four such full trees hold 4 * 29,524 = 118,096 nodes, more
        // than the 98,999 needed after the big node, so the count ends the loop and not the depth.
        if (parent.Level >= 9) continue;
        for (int c = 0; c < 3 && made < ACount; ++c) queue.push_back({AAdd(parent.Node, made++, parent.Level + 1), parent.Level + 1});
    }
}

HTREEITEM InsertPlatformNode(HWND ATree, HTREEITEM AParent, int AIndex)
{
    // A named local, because pszText points into it until the insert message returns.
    const std::wstring text = Text(AIndex);
    TVINSERTSTRUCTW insert {};
    insert.hParent = AParent ? AParent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(SendMessageW(ATree, TVM_INSERTITEMW, 0, LPARAM(&insert)));
}

void RunPlatformTree()
{
    // Registers the tree view's window class, which must exist before the window is created.
    InitCommonControls();
    HWND host = PlatformHost();
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                    TVS_LINESATROOT | TVS_CHECKBOXES, 0, 0, kWidth, kHeight, host, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    Drain();
    // The same frames at 100 nodes first: the first paint does not depend
    // on the count.
    SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    FillTree([&](HTREEITEM AParent, int AIndex, int) { return InsertPlatformNode(tree, AParent, AIndex); }, kSmall);
    SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    Measure("first_paint_100", [&] { Paint(tree); });
    Measure("repaint_100", [&] { Paint(tree); });
    SendMessageW(tree, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
    UpdateWindow(tree);
    HTREEITEM big = nullptr;
    // The fill ends without painting; the paint has a step of its own below, unlike in the list
    // runs.
    Measure("fill_100k", [&] {
        SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
        FillTree([&](HTREEITEM AParent, int AIndex, int) {
            HTREEITEM item = InsertPlatformNode(tree, AParent, AIndex);
            if (!big) big = item;
            return item;
        });
        SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    });
    Measure("first_paint_100k", [&] { Paint(tree); });
    Measure("repaint_100k", [&] { Paint(tree); });
    // Nodes start closed, so before this the tree shows its five top nodes; this opens the first
    // one.
    Measure("expand_1000_children", [&] {
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(big));
        UpdateWindow(tree);
    });
    Measure("collapse_1000_children", [&] {
        SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, LPARAM(big));
        UpdateWindow(tree);
    });
    Measure("clear_100k", [&] {
        SendMessageW(tree, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
        UpdateWindow(tree);
    });
    // Filled again after the clear, so that destroy_100k frees a full tree.
    SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    FillTree([&](HTREEITEM AParent, int AIndex, int) { return InsertPlatformNode(tree, AParent, AIndex); });
    SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    Measure("destroy_100k", [&] { DestroyWindow(tree); });
    DestroyWindow(host);
}

// ---------------------------------------------------------------- ours

class TBench : public TDemoWindow {
public:
    TBench() : TDemoWindow(L"ListsBenchForm", L"lists bench", kWidth, kHeight) { Settle(); }
    void PaintNow() { Paint(Window()); }
};

// AStrings must agree with the type the list was created as, since the cast is unchecked. The
// string list box gets a complete string list in one call, the plain one an item object for each
// row; building either is part of fill_100k.
void FillOurs(TzfListBox& AList, int ACount, bool AStrings)
{
    if (AStrings) {
        auto& strings = static_cast<TzfStringListBox&>(AList);
        TzfWideStringList all;
        all.BeginUpdate();
        // The cast holds because wchar_t is 16 bits wide on Windows. The text returned by Text
        // lives until the end of the full expression, long enough for the WideString to be built.
        for (int i = 0; i < ACount; ++i) all.Add(WideString(reinterpret_cast<const char16_t*>(Text(i).c_str())));
        all.EndUpdate();
        strings.SetItems(&all);
        return;
    }
    AList.BeginUpdate();
    for (int i = 0; i < ACount; ++i) {
        auto* item = new TzfListBoxItem(&AList);
        item->SetText(WideString(reinterpret_cast<const char16_t*>(Text(i).c_str())));
        AList.AddObject(item);
    }
    AList.EndUpdate();
}

void AddOneOurs(TzfListBox& AList, bool AStrings)
{
    if (AStrings) {
        static_cast<TzfStringListBox&>(AList).Items()->Add(u"Zebra");
        return;
    }
    auto* item = new TzfListBoxItem(&AList);
    item->SetText(u"Zebra");
    AList.AddObject(item);
}

void RunOursList(bool AStrings)
{
    TBench bench;
    TzfListBox* list = AStrings ? new TzfStringListBox(bench.Scene.get()) : new TzfListBox(bench.Scene.get());
    bench.Place(list, 0, 0, kWidth, kHeight);
    // The counterpart of LBS_EXTENDEDSEL on the platform's list, for the range and select-all
    // steps.
    list->SetMultiSelect(true);
    if (!AStrings) list->SetItemHeight(19);
    bench.Settle();
    for (int n : {kSmall, kCount}) {
        FillOurs(*list, n, AStrings);
        const std::string size = n == kSmall ? "100" : "100k";
        Measure(("first_paint_" + size).c_str(), [&] { bench.PaintNow(); });
        Measure(("repaint_" + size).c_str(), [&] { bench.PaintNow(); });
        // What the add asked to be drawn is drawn, as the platform's side
        // does; then the same with the whole window drawn again.
        Measure(("add_one_at_" + size).c_str(), [&] {
            AddOneOurs(*list, AStrings);
            UpdateWindow(bench.Window());
        });
        Measure(("add_one_repaint_at_" + size).c_str(), [&] {
            AddOneOurs(*list, AStrings);
            bench.PaintNow();
        });
        if (const char* loops = std::getenv("LISTS_BENCH_LOOP")) {
            // atoi gives 0 for text that is not a number, and the loops then report a time for no
            // work. The rows added here come on top of the two from the steps above and go with
            // the clear that follows.
            const int k = std::atoi(loops);
            Measure(("loop_add_" + size).c_str(), [&] {
                for (int i = 0; i < k; ++i) {
                    AddOneOurs(*list, AStrings);
                    UpdateWindow(bench.Window());
                }
            });
            Measure(("loop_repaint_" + size).c_str(), [&] {
                for (int i = 0; i < k; ++i) bench.PaintNow();
            });
        }
        if (AStrings)
            static_cast<TzfStringListBox*>(list)->Items()->Clear();
        else
            list->Clear();
        bench.Settle();
    }
    Measure("fill_100k", [&] {
        FillOurs(*list, kCount, AStrings);
        bench.PaintNow();
    });
    // The character below is sent to the form's window and not to the list, so the list needs the
    // focus to receive it. Index 0 gives the search a known start.
    list->SetFocus();
    list->SetItemIndex(0);
    bench.Settle();
    Measure("type_ahead_no_match", [&] {
        SendMessageW(bench.Window(), WM_CHAR, L'q', 1);
        bench.PaintNow();
    });
    Measure("range_select_all_rows", [&] {
        list->SelectRange(list->ItemByIndex(0), list->ItemByIndex(kCount - 1));
        bench.PaintNow();
    });
    list->ClearSelection();
    bench.Settle();
    Measure("select_all", [&] {
        list->SelectAll();
        bench.PaintNow();
    });
    Measure("clear_100k", [&] {
        if (AStrings)
            static_cast<TzfStringListBox*>(list)->Items()->Clear();
        else
            list->Clear();
        bench.PaintNow();
    });
    FillOurs(*list, kCount, AStrings);
    bench.PaintNow();
    // The list is deleted while its window and scene still exist, and the paint then draws the
    // window without it. The pointer must not be used after this.
    Measure("destroy_100k", [&] {
        delete list;
        bench.PaintNow();
    });
}

// A child is attached by giving it its parent, a top node by adding it to the tree itself;
// FillTree passes null for the latter.
TzfTreeViewItem* AddOurNode(TzfTreeView& ATree, TzfTreeViewItem* AParent, int AIndex)
{
    auto* item = new TzfTreeViewItem(&ATree);
    item->SetText(WideString(reinterpret_cast<const char16_t*>(Text(AIndex).c_str())));
    if (AParent)
        item->SetParent(AParent);
    else
        ATree.AddObject(item);
    return item;
}

void RunOursTree()
{
    TBench bench;
    auto* tree = new TzfTreeView(bench.Scene.get());
    bench.Place(tree, 0, 0, kWidth, kHeight);
    tree->SetShowCheckboxes(true);
    bench.Settle();
    tree->BeginUpdate();
    FillTree([&](TzfTreeViewItem* AParent, int AIndex, int) { return AddOurNode(*tree, AParent, AIndex); }, kSmall);
    tree->EndUpdate();
    Measure("first_paint_100", [&] { bench.PaintNow(); });
    Measure("repaint_100", [&] { bench.PaintNow(); });
    tree->Clear();
    bench.Settle();
    // Points to an item of the timed fill and is valid until the tree is cleared, so the expand,
    // collapse and loop steps must all come before clear_100k.
    TzfTreeViewItem* big = nullptr;
    Measure("fill_100k", [&] {
        tree->BeginUpdate();
        FillTree([&](TzfTreeViewItem* AParent, int AIndex, int) {
            TzfTreeViewItem* item = AddOurNode(*tree, AParent, AIndex);
            if (!big) big = item;
            return item;
        });
        tree->EndUpdate();
    });
    Measure("first_paint_100k", [&] { bench.PaintNow(); });
    Measure("repaint_100k", [&] { bench.PaintNow(); });
    Measure("expand_1000_children", [&] {
        big->SetIsExpanded(true);
        bench.PaintNow();
    });
    Measure("collapse_1000_children", [&] {
        big->SetIsExpanded(false);
        bench.PaintNow();
    });
    if (const char* loops = std::getenv("LISTS_BENCH_LOOP")) {
        const int k = std::atoi(loops);
        // The change and the frame after it apart.
        double change[2] {}, frame[2] {};
        for (int i = 0; i < k; ++i)
            for (const bool open : {true, false}) {
                // The bool is the index: true adds to element 1, expanding, and false to element
                // 0, collapsing. The sums are totals, so with 50 rounds each reported figure
                // covers 50 changes or 50 frames.
                change[open] += Time([&] { big->SetIsExpanded(open); });
                frame[open] += Time([&] { bench.PaintNow(); });
            }
        Report("loop_expand_change", change[1]);
        Report("loop_expand_frame", frame[1]);
        Report("loop_collapse_change", change[0]);
        Report("loop_collapse_frame", frame[0]);
    }
    Measure("clear_100k", [&] {
        tree->Clear();
        bench.PaintNow();
    });
    tree->BeginUpdate();
    FillTree([&](TzfTreeViewItem* AParent, int AIndex, int) { return AddOurNode(*tree, AParent, AIndex); });
    tree->EndUpdate();
    bench.PaintNow();
    Measure("destroy_100k", [&] {
        delete tree;
        bench.PaintNow();
    });
}

} // namespace

// Returns 2 for wrong arguments and 0 after a run. On the platform's side "list" and "strings"
// both run the same LISTBOX steps, as there is one such control to compare with.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lists_bench ours|platform list|strings|tree\n");
        return 2;
    }
    const std::string side = argv[1], control = argv[2];
    const bool ours = side == "ours";
    if ((!ours && side != "platform") || (control != "list" && control != "strings" && control != "tree")) {
        std::fprintf(stderr, "usage: lists_bench ours|platform list|strings|tree\n");
        return 2;
    }
    if (ours) {
        // Needed before the first scene is made. The platform's side skips it, so that its peak
        // memory does not include this setup.
        InitializeZfLibrary();
        InitializeZfCanvasGdip();
        if (control == "tree")
            RunOursTree();
        else
            RunOursList(control == "strings");
    } else if (control == "tree") {
        RunPlatformTree();
    } else {
        RunPlatformList();
    }
    return 0;
}
