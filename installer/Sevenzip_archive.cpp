// Sevenzip_archive.cpp - the 7-Zip library behind T7zDecompressArchive.
//
// [SECTION] Reference counting and the decoder's reports
// [SECTION] Streams
// [SECTION] Callbacks
// [SECTION] T7zDecompressArchive

#include "installer/Sevenzip_archive.h"

#include "framework/paths.h"
#include "framework/win.h"

// The lean Windows headers leave out COM; 7-Zip's interfaces need it.
#include <ole2.h>
#include <oleauto.h>
#include <propidl.h>

// This file defines the interface identifiers the installer uses.
#include <Common/MyInitGuid.h>
#include <7zip/Archive/IArchive.h>
#include <7zip/IPassword.h>
#include <7zip/PropID.h>

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The 7z format handler of the library.
const GUID kClsid7zFormat = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};
using TCreateObject = HRESULT(WINAPI*)(const GUID*, const GUID*, void**);

// Extraction results of an item, as the library reports them.
enum : Int32 {
    kOpOk = 0, kOpUnsupportedMethod = 1, kOpDataError = 2, kOpCrcError = 3, kOpUnavailable = 4,
    kOpUnexpectedEnd = 5, kOpDataAfterEnd = 6, kOpIsNotArc = 7, kOpHeadersError = 8, kOpWrongPassword = 9,
};
constexpr Int32 kAskExtract = 0;

WideString OperationResultText(Int32 ARes)
{
    switch (ARes) {
    case kOpUnsupportedMethod: return u"unsupported compression method";
    case kOpDataError: return u"data error (damaged archive or wrong password)";
    case kOpCrcError: return u"CRC error (damaged archive or wrong password)";
    case kOpUnavailable: return u"data unavailable";
    case kOpUnexpectedEnd: return u"unexpected end of the archive";
    case kOpDataAfterEnd: return u"data after the end";
    case kOpIsNotArc: return u"not an archive";
    case kOpHeadersError: return u"headers error";
    case kOpWrongPassword: return u"wrong password";
    default: return u"error " + IntToStr(ARes);
    }
}

// ---------------------------------------------------------------- [SECTION] Reference counting and the decoder's reports

// IUnknown for our objects: the library may keep and release references
// from its own threads, so the count is atomic.
class TRefCounted {
public:
    virtual ~TRefCounted() = default;
    ULONG AddRefImpl() { return ++FRefs; }
    ULONG ReleaseImpl()
    {
        const ULONG n = --FRefs;
        if (n == 0) delete this;
        return n;
    }

private:
    std::atomic<ULONG> FRefs{1};
};

#define DBINST_IUNKNOWN_BODY                                                   \
    STDMETHOD_(ULONG, AddRef)() override { return AddRefImpl(); }              \
    STDMETHOD_(ULONG, Release)() override { return ReleaseImpl(); }

// QueryInterface from a table of the interfaces an object answers to.
HRESULT Answer(REFIID AIid, void** AOut, TRefCounted& ASelf,
               std::initializer_list<std::pair<const GUID*, void*>> AInterfaces)
{
    for (const auto& [iid, iface] : AInterfaces) {
        if (AIid == *iid) {
            *AOut = iface;
            ASelf.AddRefImpl();
            return S_OK;
        }
    }
    *AOut = nullptr;
    return E_NOINTERFACE;
}

// What the decoder leaves for the thread that called ExtractAll: the items
// it has opened, in order, and its latest byte count. The decoder only
// records them and never waits for that thread, nor wakes it: under Wine
// every wake-up is a server round trip on each side, which costs more per
// item than the item's own file work. The caller looks every 10 ms.
class TDecoderReports {
public:
    // A told item that finds no memory is only not told: nothing of the
    // files depends on it.
    void ItemOpened(UInt32 AIndex)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        try {
            FOpened.push_back(AIndex);
        } catch (...) {
        }
    }
    // Called from the library's decoding threads while they hold a lock
    // they all share: a store, nothing more.
    void Progress(UInt64 AValue)
    {
        FProgress.store(AValue, std::memory_order_relaxed);
        FProgressChanged.store(true, std::memory_order_release);
    }
    void Finished()
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FFinished = true;
        FChanged.notify_all();
    }

    // On the caller's thread: waits up to AInterval for the decoder's end;
    // true once it has ended.
    bool WaitFinished(std::chrono::milliseconds AInterval)
    {
        std::unique_lock<std::mutex> lock(FMutex);
        return FChanged.wait_for(lock, AInterval, [this] { return FFinished; });
    }
    // The items opened since the last call, in order (AOut is replaced).
    bool TakeOpened(std::vector<UInt32>& AOut)
    {
        AOut.clear();
        std::lock_guard<std::mutex> lock(FMutex);
        FOpened.swap(AOut);
        return !AOut.empty();
    }
    // The latest byte count, once per change.
    bool TakeProgress(UInt64& AValue)
    {
        if (!FProgressChanged.exchange(false, std::memory_order_acquire)) return false;
        AValue = FProgress.load(std::memory_order_relaxed);
        return true;
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<UInt32> FOpened;
    bool FFinished = false;
    std::atomic<UInt64> FProgress{0};
    std::atomic<bool> FProgressChanged{false};
};

// No exception may cross back into the library.
template <typename F>
HRESULT Guarded(F&& AWork)
{
    try {
        return AWork();
    } catch (...) {
        return E_FAIL;
    }
}

// ---------------------------------------------------------------- [SECTION] Streams

class TInFileStream final : public IInStream, public TRefCounted {
public:
    explicit TInFileStream(HANDLE AFile) : FFile(AFile) {}
    ~TInFileStream() override { CloseHandle(FFile); }

    STDMETHOD(QueryInterface)(REFIID AIid, void** AOut) override
    {
        IInStream* self = this;
        return Answer(AIid, AOut, *this, {{&IID_IUnknown, self}, {&IID_ISequentialInStream, self}, {&IID_IInStream, self}});
    }
    DBINST_IUNKNOWN_BODY

    Z7_COM7F_IMF(Read(void* AData, UInt32 ASize, UInt32* AProcessed)) override
    {
        DWORD n = 0;
        const BOOL ok = ReadFile(FFile, AData, ASize, &n, nullptr);
        if (AProcessed) *AProcessed = n;
        return ok ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    }
    Z7_COM7F_IMF(Seek(Int64 AOffset, UInt32 AOrigin, UInt64* ANewPosition)) override
    {
        LARGE_INTEGER d, r;
        d.QuadPart = AOffset;
        if (AOrigin > FILE_END || !SetFilePointerEx(FFile, d, &r, AOrigin)) return kNegativeSeek;
        if (ANewPosition) *ANewPosition = static_cast<UInt64>(r.QuadPart);
        return S_OK;
    }

private:
    static constexpr HRESULT kNegativeSeek = static_cast<HRESULT>(0x80070083);
    HANDLE FFile;
};

// The temporary file of one item. The library may write from its threads.
// A cancel stops the item at its next write, so a large item is not written
// to its end first.
class TOutFileStream final : public ISequentialOutStream, public TRefCounted {
public:
    TOutFileStream(HANDLE AFile, const T7zDecompressArchive& AOwner) : FFile(AFile), FOwner(AOwner) {}
    ~TOutFileStream() override { Close(); }

    STDMETHOD(QueryInterface)(REFIID AIid, void** AOut) override
    {
        ISequentialOutStream* self = this;
        return Answer(AIid, AOut, *this, {{&IID_IUnknown, self}, {&IID_ISequentialOutStream, self}});
    }
    DBINST_IUNKNOWN_BODY

    Z7_COM7F_IMF(Write(const void* AData, UInt32 ASize, UInt32* AProcessed)) override
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (AProcessed) *AProcessed = 0;
        if (FFile == INVALID_HANDLE_VALUE) return E_FAIL;
        if (FOwner.Cancelled()) return E_ABORT;
        DWORD n = 0;
        if (!WriteFileFunction(FFile, AData, ASize, &n, nullptr) || n != ASize) {
            // A full disk, say. The library gives up on the whole extraction
            // with this result and never reports the item, so the stream
            // keeps the reason for the report.
            const DWORD error = GetLastError();
            FWriteError = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
            return HRESULT_FROM_WIN32(FWriteError);
        }
        if (AProcessed) *AProcessed = n;
        return S_OK;
    }

    // Gives the complete file its time and then its final name, replacing a
    // file there, through the open handle, and closes it. False,
    // with the system's reason in AError, when the rename failed; the file
    // is then still there under its temporary name. Only for a file whose
    // every write worked.
    bool FinishAs(const FILETIME* AModified, const WideString& AFinalPath, DWORD& AError)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        AError = ERROR_SUCCESS;
        if (FFile == INVALID_HANDLE_VALUE) {
            AError = ERROR_INVALID_HANDLE;
            return false;
        }
        if (AModified) SetFileTime(FFile, nullptr, nullptr, AModified);
        const bool renamed = RenameOpenFileReplacing(FFile, AFinalPath);
        if (!renamed) AError = GetLastError();
        CloseHandle(FFile);
        FFile = INVALID_HANDLE_VALUE;
        return renamed;
    }

    void Close()
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
        FFile = INVALID_HANDLE_VALUE;
    }

    // Why a write failed; ERROR_SUCCESS while none has.
    DWORD WriteError()
    {
        std::lock_guard<std::mutex> lock(FMutex);
        return FWriteError;
    }

private:
    std::mutex FMutex;
    HANDLE FFile;
    const T7zDecompressArchive& FOwner;
    DWORD FWriteError = ERROR_SUCCESS;
};

// ---------------------------------------------------------------- [SECTION] Callbacks

HRESULT GivePassword(const WideString& APassword, BSTR* AOut)
{
    *AOut = SysAllocStringLen(WinStr(APassword), static_cast<UINT>(APassword.size()));
    return *AOut ? S_OK : E_OUTOFMEMORY;
}

class TOpenCallback final : public IArchiveOpenCallback, public ICryptoGetTextPassword, public TRefCounted {
public:
    explicit TOpenCallback(const WideString& APassword) : FPassword(APassword) {}

    STDMETHOD(QueryInterface)(REFIID AIid, void** AOut) override
    {
        IArchiveOpenCallback* self = this;
        return Answer(AIid, AOut, *this, {{&IID_IUnknown, self}, {&IID_IArchiveOpenCallback, self},
                                          {&IID_ICryptoGetTextPassword, static_cast<ICryptoGetTextPassword*>(this)}});
    }
    DBINST_IUNKNOWN_BODY

    Z7_COM7F_IMF(SetTotal(const UInt64*, const UInt64*)) override { return S_OK; }
    Z7_COM7F_IMF(SetCompleted(const UInt64*, const UInt64*)) override { return S_OK; }
    Z7_COM7F_IMF(CryptoGetTextPassword(BSTR* APassword)) override
    {
        FAsked = true;
        return GivePassword(FPassword, APassword);
    }

    std::atomic<bool> FAsked{false};

private:
    WideString FPassword;
};

} // namespace

// Everything the library's objects share with the archive object.
struct T7zDecompressArchive::TState {
    HMODULE Library = nullptr;
    IInArchive* Archive = nullptr;

    ~TState()
    {
        if (Archive) {
            Archive->Close();
            Archive->Release();
        }
        if (Library) FreeLibrary(Library);
    }
};

namespace {

// The library's side of an extraction. Its calls come from the thread that
// runs Extract or from the library's decoding threads, one at a time (the
// library writes its output in order, under a lock its threads share), so
// the item's state needs no lock of its own; only the errors, which the
// caller's thread adds too, take one. Each item is opened, written, given
// its time, closed and renamed over its target right here: the caller's
// thread is only told (Reports), and the decoder never waits for it.
class TExtractCallback final : public IArchiveExtractCallback,
                               public IArchiveExtractCallbackMessage2,
                               public ICryptoGetTextPassword,
                               public TRefCounted {
public:
    TExtractCallback(T7zDecompressArchive& AOwner, IInArchive* AArchive, WideString ATarget, WideString APassword,
                     std::function<void(WideStringView)> AError)
        : FOwner(AOwner), FArchive(AArchive), FTarget(std::move(ATarget)), FPassword(std::move(APassword)),
          FError(std::move(AError))
    {
    }
    ~TExtractCallback() override { Discard(); }

    STDMETHOD(QueryInterface)(REFIID AIid, void** AOut) override
    {
        IArchiveExtractCallback* self = this;
        return Answer(AIid, AOut, *this,
                      {{&IID_IUnknown, self}, {&IID_IArchiveExtractCallback, self}, {&IID_IProgress, self},
                       {&IID_IArchiveExtractCallbackMessage2, static_cast<IArchiveExtractCallbackMessage2*>(this)},
                       {&IID_ICryptoGetTextPassword, static_cast<ICryptoGetTextPassword*>(this)}});
    }
    DBINST_IUNKNOWN_BODY

    // Errors of a whole solid block (a wrong password, say) arrive here, and
    // the block's items are then never handed out at all.
    Z7_COM7F_IMF(ReportExtractResult(UInt32, UInt32, Int32 ARes)) override
    {
        if (ARes == kOpOk) return S_OK;
        return Guarded([&]() -> HRESULT {
            Error(OperationResultText(ARes));
            return S_OK;
        });
    }

    Z7_COM7F_IMF(SetTotal(UInt64)) override { return FOwner.Cancelled() ? E_ABORT : S_OK; }

    Z7_COM7F_IMF(SetCompleted(const UInt64* AValue)) override
    {
        if (FOwner.Cancelled()) return E_ABORT;
        if (FFailed.load(std::memory_order_relaxed)) return E_FAIL;
        if (AValue) Reports.Progress(*AValue);
        return S_OK;
    }

    // A handler failed on the caller's thread: the extraction stops at the
    // decoder's next progress step.
    void Fail(WideStringView AWhy)
    {
        FFailed = true;
        Error(AWhy);
    }

    Z7_COM7F_IMF(GetStream(UInt32 AIndex, ISequentialOutStream** AOut, Int32 AAskMode)) override
    {
        *AOut = nullptr;
        if (FOwner.Cancelled()) return E_ABORT;
        FAskedIndex = AIndex;
        if (AAskMode != kAskExtract) return S_OK;
        return Guarded([&] { return OpenItem(AIndex, AOut); });
    }

    Z7_COM7F_IMF(PrepareOperation(Int32)) override { return S_OK; }

    Z7_COM7F_IMF(SetOperationResult(Int32 ARes)) override
    {
        const HRESULT hr = Guarded([&]() -> HRESULT {
            FinishItem(ARes);
            return S_OK;
        });
        if (hr != S_OK) return hr; // the item stays unwritten, and is removed at the end
        return FOwner.Cancelled() ? E_ABORT : S_OK;
    }

    Z7_COM7F_IMF(CryptoGetTextPassword(BSTR* APassword)) override { return GivePassword(FPassword, APassword); }

    // Removes the temporary file of an item the extraction left unfinished,
    // and reports a write that failed in it.
    void DropCurrent()
    {
        if (!FStream) return;
        const DWORD error = FStream->WriteError();
        Discard();
        if (error != ERROR_SUCCESS) Error(WriteErrorText(error));
    }

    TDecoderReports Reports;
    // Per item: written completely.
    std::vector<bool> Written;

private:
    void Error(WideStringView AText)
    {
        std::lock_guard<std::mutex> lock(FErrorMutex);
        FError(AText);
    }

    void Discard()
    {
        if (!FStream) return;
        FStream->Close();
        FStream->Release();
        FStream = nullptr;
        DeleteFileW(WinStr(FTempPath));
    }

    WideString WriteErrorText(DWORD AError) const
    {
        return u"cannot write \"" + FFinalPath + u"\": " + SysErrorMessage(AError);
    }

    // The folder of an item's file, made when missing. Items come folder by
    // folder, so the last one made is remembered rather than tested again.
    bool MakeItemFolder(const WideString& AFolder)
    {
        if (AFolder.empty() || AFolder == FLastFolder) return true;
        if (!ForceDirectories(AFolder)) return false;
        FLastFolder = AFolder;
        return true;
    }

    HRESULT OpenItem(UInt32 AIndex, ISequentialOutStream** AOut)
    {
        DropCurrent();
        if (static_cast<int>(AIndex) >= FOwner.ItemCount()) {
            Error(u"item " + IntToStr(AIndex) + u": index out of range");
            return S_OK;
        }
        const T7zItem& item = FOwner.Item(static_cast<int>(AIndex));
        if (T7zDecompressArchive::IsUnsafeItemPath(item.Path)) {
            Error(u"item \"" + item.Path + u"\" refused: its path leaves the target folder");
            return S_OK;
        }
        const WideString target = FTarget + item.Path;
        if (item.IsDirectory) {
            if (!ForceDirectories(target)) Error(u"cannot make the folder \"" + target + u"\"");
            return S_OK;
        }
        Reports.ItemOpened(AIndex);
        // A file-system test, safe on this thread: a target that cannot be
        // replaced refuses its item before anything is written.
        if (FOwner.CanReplaceTarget && !FOwner.CanReplaceTarget(target)) {
            Error(u"item \"" + item.Path + u"\" refused: its target cannot be replaced");
            return S_OK;
        }
        if (FOwner.Cancelled()) return E_ABORT;
        const WideString folder = ExtractFilePath(target);
        if (!MakeItemFolder(folder)) {
            Error(u"cannot make the folder \"" + folder + u"\"");
            return S_OK;
        }
        // The temporary name is short and its own, whatever the item's name:
        // a name near the 255-character limit must still have room beside
        // it. CREATE_NEW never takes over a file that is already there.
        HANDLE file = INVALID_HANDLE_VALUE;
        DWORD error = ERROR_SUCCESS;
        for (int n = 0; n < 100 && file == INVALID_HANDLE_VALUE; ++n) {
            FTempPath = folder + u"~dbinst" + IntToStr(GetCurrentProcessId()) + u"_" + IntToStr(n) + u".tmp";
            // DELETE access lets the complete file be renamed through this handle.
            file = CreateFileW(WinStr(FTempPath), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
            error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
        }
        if (file == INVALID_HANDLE_VALUE) {
            Error(u"cannot write \"" + target + u"\": cannot create the file \"" + FTempPath + u"\": "
                  + SysErrorMessage(error));
            return S_OK;
        }
        PROPVARIANT prop;
        PropVariantInit(&prop);
        FHasTime = FArchive->GetProperty(AIndex, kpidMTime, &prop) == S_OK && prop.vt == VT_FILETIME;
        if (FHasTime) FModified = prop.filetime;
        PropVariantClear(&prop);

        FStream = new TOutFileStream(file, FOwner);
        FFinalPath = target;
        FCurrent = AIndex;
        FStream->AddRef(); // one reference for the library
        *AOut = FStream;
        return S_OK;
    }

    void FinishItem(Int32 ARes)
    {
        if (!FStream) {
            // A folder, an item that was refused, or one the library only
            // tests because its block cannot be decoded (a wrong password
            // over the data, a damaged block): the last reports its reason
            // here and nowhere else.
            if (ARes != kOpOk) {
                const WideString path = static_cast<int>(FAskedIndex) < FOwner.ItemCount()
                    ? FTarget + FOwner.Item(static_cast<int>(FAskedIndex)).Path : u"item " + IntToStr(FAskedIndex);
                Error(u"\"" + path + u"\": " + OperationResultText(ARes));
            }
            return;
        }
        const DWORD writeError = FStream->WriteError();
        if (ARes != kOpOk || writeError != ERROR_SUCCESS) {
            Discard();
            if (writeError != ERROR_SUCCESS)
                Error(WriteErrorText(writeError));
            else
                Error(u"\"" + FFinalPath + u"\": " + OperationResultText(ARes));
            return;
        }
        // The one step that replaces an installed copy: until here it was
        // untouched.
        DWORD error = ERROR_SUCCESS;
        const bool renamed = FStream->FinishAs(FHasTime ? &FModified : nullptr, FFinalPath, error);
        FStream->Release();
        FStream = nullptr;
        if (!renamed) {
            // The complete file and the folder are both there, so "not
            // found" can only mean a name the file system does not take (as
            // a name past its length limit comes back under Wine).
            const bool nameRefused = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                && FileExists(FTempPath) && DirectoryExists(ExtractFilePath(FFinalPath));
            Error(u"cannot write \"" + FFinalPath + u"\": "
                  + (nameRefused ? WideString(u"the file system does not take this name")
                                 : WideString(u"the complete file could not take its name"))
                  + u" (" + SysErrorMessage(error) + u")");
            DeleteFileW(WinStr(FTempPath));
            return;
        }
        if (FCurrent < Written.size()) Written[FCurrent] = true;
    }

    T7zDecompressArchive& FOwner;
    IInArchive* FArchive;
    const WideString FTarget;
    const WideString FPassword;
    std::function<void(WideStringView)> FError;
    std::mutex FErrorMutex;
    TOutFileStream* FStream = nullptr;
    UInt32 FCurrent = 0;
    UInt32 FAskedIndex = 0; // the item the library asked for last
    bool FHasTime = false;
    FILETIME FModified{};
    std::atomic<bool> FFailed{false};
    WideString FTempPath;
    WideString FFinalPath;
    WideString FLastFolder;
};

// Gives the 7z handler its decoding threads and memory budget; nothing to
// give leaves the library's defaults.
bool ApplyDecoderLimits(IInArchive* AArchive, std::uint32_t AThreads, std::uint64_t AMemory)
{
    if (AThreads == 0 && AMemory == 0) return true;
    ISetProperties* props = nullptr;
    if (AArchive->QueryInterface(IID_ISetProperties, reinterpret_cast<void**>(&props)) != S_OK || !props) return false;
    const wchar_t* names[2];
    PROPVARIANT values[2];
    UInt32 count = 0;
    if (AThreads != 0) {
        names[count] = L"mt";
        PropVariantInit(&values[count]);
        values[count].vt = VT_UI4;
        values[count].ulVal = AThreads;
        ++count;
    }
    if (AMemory != 0) {
        names[count] = L"memuse";
        PropVariantInit(&values[count]);
        values[count].vt = VT_UI8;
        values[count].uhVal.QuadPart = AMemory;
        ++count;
    }
    HRESULT hr;
    try {
        hr = props->SetProperties(names, values, count);
    } catch (...) {
        hr = E_FAIL;
    }
    props->Release();
    return hr == S_OK;
}

// The caller's side while the decoder works: every 10 ms it passes on what
// the decoder recorded (the items it opened, in order, then its latest byte
// count); after 100 ms with nothing to pass on it runs OnIdle. Whatever is
// left is passed on once the decoder has ended.
void ServeReports(T7zDecompressArchive& AArchive, TExtractCallback& ACallback, const WideString& ATarget)
{
    using TClock = std::chrono::steady_clock;
    constexpr auto kReportInterval = std::chrono::milliseconds(10);
    constexpr auto kIdleInterval = std::chrono::milliseconds(100);
    auto lastActivity = TClock::now();
    std::vector<UInt32> opened;
    UInt64 shown = 0;
    for (bool finished = false; !finished;) {
        finished = ACallback.Reports.WaitFinished(kReportInterval);
        bool active = false;
        if (ACallback.Reports.TakeOpened(opened)) {
            active = true;
            for (const UInt32 index : opened) {
                if (!AArchive.OnExtractItem) break;
                try {
                    AArchive.OnExtractItem(static_cast<int>(index), ATarget + AArchive.Item(static_cast<int>(index)).Path);
                } catch (...) {
                    ACallback.Fail(u"the item handler failed");
                    break;
                }
            }
        }
        UInt64 value = 0;
        if (ACallback.Reports.TakeProgress(value)) {
            active = true;
            // A value that would go back (the library restarting a count)
            // is not shown: progress never falls within an extraction.
            if (value >= shown) {
                shown = value;
                try {
                    if (AArchive.OnProgress) AArchive.OnProgress(value);
                } catch (...) {
                    ACallback.Fail(u"the progress handler failed");
                }
            }
        }
        const auto now = TClock::now();
        if (active) {
            lastActivity = now;
        } else if (AArchive.OnIdle && !finished && now - lastActivity >= kIdleInterval) {
            try {
                AArchive.OnIdle();
            } catch (...) {
            }
            lastActivity = TClock::now();
        }
    }
}

} // namespace

// ---------------------------------------------------------------- [SECTION] T7zDecompressArchive

T7zDecompressArchive::T7zDecompressArchive(WideString ALibraryPath, WideString AArchivePath)
    : FLibraryPath(std::move(ALibraryPath)), FArchivePath(std::move(AArchivePath))
{
}

T7zDecompressArchive::~T7zDecompressArchive() = default;

void T7zDecompressArchive::AddError(WideStringView AText)
{
    if (!FErrorText.empty()) FErrorText += u"\n";
    FErrorText += AText;
}

std::uint64_t T7zDecompressArchive::TotalSize() const
{
    std::uint64_t total = 0;
    for (const auto& item : FItems) total += item.Size;
    return total;
}

bool T7zDecompressArchive::IsUnsafeItemPath(WideStringView APath)
{
    if (APath.empty()) return true;
    if (APath[0] == u'\\' || APath[0] == u'/') return true; // absolute, or a share
    if (APath.find(u':') != WideStringView::npos) return true; // a drive, or a stream
    size_t start = 0;
    while (start <= APath.size()) {
        size_t end = APath.find_first_of(u"\\/", start);
        if (end == WideStringView::npos) end = APath.size();
        const WideString part = UpperCase(APath.substr(start, end - start));
        if (part == u"..") return true;
        // Windows drops trailing dots and blanks from every path part, so
        // ".. " and "..." can become ".." on the way in; no real file name
        // ends that way.
        if (!part.empty() && (part.back() == u'.' || part.back() == u' ')) return true;
        // Device names open the device whatever folder precedes them.
        const WideString base = part.substr(0, part.find(u'.'));
        static const char16_t* const kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
        for (const char16_t* d : kDevices)
            if (base == d) return true;
        if (base.size() == 4 && (base.compare(0, 3, u"COM") == 0 || base.compare(0, 3, u"LPT") == 0)
            && base[3] >= u'0' && base[3] <= u'9')
            return true;
        start = end + 1;
    }
    return false;
}

bool T7zDecompressArchive::ListFiles()
{
    FErrorText.clear();
    FItems.clear();
    FState = std::make_unique<TState>();
    FState->Library = LoadLibraryExW(WinStr(FLibraryPath), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!FState->Library) {
        AddError(u"cannot load the archive library \"" + FLibraryPath + u"\": " + SysErrorMessage(GetLastError()));
        return false;
    }
    const auto create = reinterpret_cast<TCreateObject>(reinterpret_cast<void*>(GetProcAddress(FState->Library, "CreateObject")));
    if (!create || create(&kClsid7zFormat, &IID_IInArchive, reinterpret_cast<void**>(&FState->Archive)) != S_OK
        || !FState->Archive) {
        FState->Archive = nullptr;
        AddError(u"the archive library \"" + FLibraryPath + u"\" has no 7z format");
        return false;
    }

    HANDLE file = CreateFileW(WinStr(FArchivePath), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        AddError(u"cannot open \"" + FArchivePath + u"\": " + SysErrorMessage(GetLastError()));
        return false;
    }
    auto* stream = new TInFileStream(file);
    auto* callback = new TOpenCallback(FPassword);
    const UInt64 maxCheckStart = 1 << 20;
    HRESULT hr;
    try {
        hr = FState->Archive->Open(stream, &maxCheckStart, callback);
    } catch (...) {
        hr = E_FAIL;
    }
    const bool asked = callback->FAsked;
    stream->Release();
    callback->Release();
    if (hr != S_OK) {
        AddError(u"cannot open the archive \"" + FArchivePath + u"\": "
                 + (asked ? WideString(u"wrong password or damaged headers") : WideString(u"not a 7z archive, or damaged")));
        return false;
    }

    UInt32 count = 0;
    if (FState->Archive->GetNumberOfItems(&count) != S_OK) {
        AddError(u"cannot list the archive \"" + FArchivePath + u"\"");
        return false;
    }
    FItems.reserve(count);
    for (UInt32 i = 0; i < count; ++i) {
        T7zItem item;
        PROPVARIANT prop;
        PropVariantInit(&prop);
        if (FState->Archive->GetProperty(i, kpidPath, &prop) == S_OK && prop.vt == VT_BSTR && prop.bstrVal)
            item.Path = FromWin(prop.bstrVal, SysStringLen(prop.bstrVal));
        PropVariantClear(&prop);
        if (FState->Archive->GetProperty(i, kpidSize, &prop) == S_OK && prop.vt == VT_UI8) item.Size = prop.uhVal.QuadPart;
        PropVariantClear(&prop);
        if (FState->Archive->GetProperty(i, kpidIsDir, &prop) == S_OK && prop.vt == VT_BOOL) item.IsDirectory = prop.boolVal != VARIANT_FALSE;
        PropVariantClear(&prop);
        for (auto& c : item.Path)
            if (c == u'/') c = u'\\';
        FItems.push_back(std::move(item));
    }
    return true;
}

bool T7zDecompressArchive::ExtractAll(WideStringView ATargetFolder)
{
    FErrorText.clear();
    FWrittenFiles.clear();
    if (!FState || !FState->Archive) {
        AddError(u"the archive is not open");
        return false;
    }
    const WideString target = IncludeTrailingPathDelimiter(ATargetFolder);
    if (!ForceDirectories(target)) {
        AddError(u"cannot make the folder \"" + target + u"\"");
        return false;
    }

    if (!ApplyDecoderLimits(FState->Archive, FDecoderThreads, FDecoderMemory)) {
        AddError(u"the archive library refused the decoder's limits");
        return false;
    }

    bool anyError = false;
    auto* callback = new TExtractCallback(*this, FState->Archive, target, FPassword, [this, &anyError](WideStringView AText) {
        anyError = true;
        AddError(AText);
    });
    HRESULT hr = E_FAIL;
    IInArchive* archive = FState->Archive;
    callback->Written.assign(FItems.size(), false);
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                hr = archive->Extract(nullptr, static_cast<UInt32>(-1), 0, callback);
            } catch (...) {
                hr = E_FAIL;
            }
            callback->Reports.Finished();
        });
    } catch (const std::system_error&) {
        // No thread to decode on (out of resources): nothing was written.
        callback->Release();
        AddError(u"cannot start the extraction");
        return false;
    }
    ServeReports(*this, *callback, target);
    worker.join();
    callback->DropCurrent();
    // The library skips items silently in some failures: every file must
    // have been written, or the extraction failed.
    int missing = 0;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].IsDirectory) continue;
        if (callback->Written[i])
            FWrittenFiles.push_back(target + FItems[i].Path);
        else
            ++missing;
    }
    callback->Release();
    if (missing > 0 && !FCancelled) {
        anyError = true;
        AddError(IntToStr(missing) + u" item(s) not extracted");
    }

    if (FCancelled) AddError(u"cancelled");
    else if (hr != S_OK && hr != S_FALSE) AddError(u"extraction failed: " + SysErrorMessage(static_cast<DWORD>(hr)));
    return hr == S_OK && !anyError && !FCancelled;
}
