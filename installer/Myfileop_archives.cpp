// Myfileop_archives.cpp - MyFileOp: raw-data resources into files, the
// archiver libraries in the system folder, and 7z extraction with progress.
//
// [SECTION] Resources
// [SECTION] Archiver libraries
// [SECTION] Extraction

#include "installer/Myfileop_class.h"

#include "framework/exceptions.h"
#include "framework/paths.h"
#include "framework/resource_stream.h"
#include "framework/streams.h"
#include "framework/win.h"
#include "installer/Sevenzip_archive.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

HMODULE ModuleOf(void* AModule)
{
    return AModule ? static_cast<HMODULE>(AModule) : GetModuleHandleW(nullptr);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Resources

std::int64_t MyFileOp::ResourceSize(WideStringView AName) const
{
    const HMODULE module = ModuleOf(ResourceModule);
    const WideString name(AName);
    HRSRC info = FindResourceW(module, WinStr(name), MAKEINTRESOURCEW(kRtRcData));
    if (!info) return -2;
    const DWORD size = SizeofResource(module, info);
    if (size == 0) return 0;
    HGLOBAL handle = LoadResource(module, info);
    if (!handle || !LockResource(handle)) return -2;
    return size;
}

namespace {

// The copy's pace, chosen by measurement (scripts/bench-extract.sh): the
// bars, the progress channel and the message pump cost far more than a
// chunk's copy, so they are refreshed at most every 30 ms (and the last
// count always); chunks of 256 KB copy as fast as larger ones.
constexpr std::int64_t kCopyChunk = 256 * 1024;
constexpr auto kCopyReportInterval = std::chrono::milliseconds(30);

// The resource's bytes, read with ReadFile from its module's file at the
// resource's offset into one buffer that every chunk reuses. The mapped
// resource is not read: under Wine each 4 KB page of a mapping faults on
// first touch, which made even small mapped views copy at a third of a
// plain copy's speed, and reading it whole would bring a payload of a
// gigabyte into the process. The file's bytes are trusted only when the
// file is long enough and its first and last pages at that offset are the
// resource's own; when the module's file cannot be found, read or does not
// match (a module loaded from memory, a file replaced since), the mapped
// resource is read instead.
class TResourceReader {
public:
    TResourceReader(HMODULE AModule, const std::uint8_t* AData, std::int64_t ASize) : FData(AData), FSize(ASize)
    {
        std::uint64_t offset = 0;
        WideString file;
        if (!LocateInFile(AModule, offset, file)) return;
        FFile = CreateFileW(WinStr(file), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (FFile == INVALID_HANDLE_VALUE) return;
        FOffset = offset;
        FBuffer.reset(new (std::nothrow) std::uint8_t[static_cast<size_t>(std::min(kCopyChunk, ASize))]);
        if (!FBuffer || !FileMatches()) UseMappedResource();
    }
    ~TResourceReader() { UseMappedResource(); }
    TResourceReader(const TResourceReader&) = delete;
    TResourceReader& operator=(const TResourceReader&) = delete;

    // Whether the bytes come from the module's file (else from the mapped
    // resource).
    bool FromFile() const { return FFile != INVALID_HANDLE_VALUE; }

    // ACount bytes (at most kCopyChunk) from APosition of the resource, or
    // nullptr when the file cannot be read. Valid until the next call.
    const std::uint8_t* At(std::int64_t APosition, std::int64_t ACount)
    {
        if (!FromFile()) return FData + APosition;
        return ReadAt(APosition, FBuffer.get(), ACount) ? FBuffer.get() : nullptr;
    }

private:
    void UseMappedResource()
    {
        if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
        FFile = INVALID_HANDLE_VALUE;
        FBuffer.reset();
    }

    bool ReadAt(std::int64_t APosition, std::uint8_t* ABuffer, std::int64_t ACount)
    {
        if (APosition != FNext) {
            LARGE_INTEGER to;
            to.QuadPart = static_cast<LONGLONG>(FOffset + static_cast<std::uint64_t>(APosition));
            if (!SetFilePointerEx(FFile, to, nullptr, FILE_BEGIN)) return false;
        }
        DWORD n = 0;
        if (!ReadFile(FFile, ABuffer, static_cast<DWORD>(ACount), &n, nullptr)) return false;
        if (n != static_cast<DWORD>(ACount)) {
            SetLastError(ERROR_HANDLE_EOF);
            return false;
        }
        FNext = APosition + ACount;
        return true;
    }

    bool FileMatches()
    {
        LARGE_INTEGER fileSize{};
        if (!GetFileSizeEx(FFile, &fileSize) || static_cast<std::uint64_t>(fileSize.QuadPart) < FOffset
            || static_cast<std::uint64_t>(fileSize.QuadPart) - FOffset < static_cast<std::uint64_t>(FSize))
            return false;
        const std::int64_t probe = std::min<std::int64_t>(FSize, 4096);
        for (const std::int64_t at : {std::int64_t(0), FSize - probe}) {
            if (!ReadAt(at, FBuffer.get(), probe)
                || std::memcmp(FBuffer.get(), FData + at, static_cast<size_t>(probe)) != 0)
                return false;
        }
        return true;
    }

    // The file of the module and the offset of the resource's bytes in it.
    bool LocateInFile(HMODULE AModule, std::uint64_t& AOffset, WideString& AFile) const
    {
        std::vector<wchar_t> name(32768);
        const DWORD n = GetModuleFileNameW(AModule, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0 || n >= name.size()) return false;
        AFile = FromWin(name.data(), n);
        const auto bits = reinterpret_cast<std::uintptr_t>(AModule);
        const auto* base = reinterpret_cast<const std::uint8_t*>(bits & ~std::uintptr_t(3));
        if (FData < base) return false;
        const std::uint64_t rva = static_cast<std::uint64_t>(FData - base);
        // A module loaded as a plain data file is the file's bytes as they are.
        if ((bits & 1) && !(bits & 2)) {
            AOffset = rva;
            return true;
        }
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            const std::uint64_t start = section->VirtualAddress;
            if (rva < start || rva - start + static_cast<std::uint64_t>(FSize) > section->SizeOfRawData) continue;
            AOffset = section->PointerToRawData + (rva - start);
            return true;
        }
        return false;
    }

    const std::uint8_t* FData;
    std::int64_t FSize;
    HANDLE FFile = INVALID_HANDLE_VALUE;
    std::uint64_t FOffset = 0;
    std::int64_t FNext = -1; // the resource position the file stands at
    std::unique_ptr<std::uint8_t[]> FBuffer;
};

} // namespace

bool MyFileOp::ResourceToFile(WideStringView AName, WideStringView AFilePath, IProgressBar* AMainBar,
                              IProgressBar* ASubBar)
{
    constexpr std::int64_t kQuietChunk = 60; // every 60th chunk refreshes nothing
    ResourceReadFromFile = false;
    const WideString path(AFilePath);
    const HMODULE module = ModuleOf(ResourceModule);
    const WideString name(AName);
    HRSRC info = FindResourceW(module, WinStr(name), MAKEINTRESOURCEW(kRtRcData));
    if (!info) return false;
    const std::int64_t size = SizeofResource(module, info);
    if (size <= 0) return false;
    HGLOBAL handle = LoadResource(module, info);
    const auto* data = handle ? static_cast<const std::uint8_t*>(LockResource(handle)) : nullptr;
    if (!data) return false;

    if (FileExists(path)) {
        SetFileAttributesW(WinStr(path), GetFileAttributesW(WinStr(path)) & ~FILE_ATTRIBUTE_READONLY);
        DeleteFileW(WinStr(path));
        if (FileExists(path)) return false;
    } else {
        const WideString folder = ExtractFilePath(path);
        if (!folder.empty() && !PathExists(ExcludeTrailingPathDelimiter(folder)) && !ForceDirectories(folder))
            return false;
    }
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(path, TFileMode::fmCreate);
    } catch (const std::exception&) {
        return false;
    }
    TResourceReader source(module, data, size);
    ResourceReadFromFile = source.FromFile();

    const bool bars = AMainBar && ASubBar;
    // Only a copy that a bar follows is a step of an installation phase. The
    // others (the start-up's copies of the catalogue's INI files and of the
    // libraries) report nothing to the progress channel either: an observer
    // that still holds the blocks shows the last phase an earlier run
    // reported, and these bytes would be counted into it.
    const bool reported = AMainBar || ASubBar;
    const auto report = [reported](std::int64_t AAmount, bool ACommit) {
        if (reported) ::UpdateSharedProgress(AAmount, u"", ACommit);
    };
    report(0, false);
    LetMessagesThrough();
    float base = 0;
    if (bars) {
        ASubBar->SetMin(0);
        ASubBar->SetMax(static_cast<float>(size));
        ASubBar->SetValue(0);
        base = AMainBar->Value();
    }
    LetMessagesThrough();

    auto show = [&](std::int64_t ACount) {
        if (!bars) return;
        ASubBar->SetValue(static_cast<float>(ACount));
        AMainBar->SetValue(base + static_cast<float>(ACount));
    };
    using TClock = std::chrono::steady_clock;
    auto lastReport = TClock::now();
    std::int64_t count = 0;
    std::int64_t chunks = 0;
    bool failed = false;
    try {
        for (std::int64_t position = 0; position < size;) {
            const std::int64_t n = std::min(kCopyChunk, size - position);
            const std::uint8_t* bytes = source.At(position, n);
            if (!bytes) {
                GeneralLogLine(u"Copying the resource " + name + u" into " + path + u" failed: "
                               + SysErrorMessage(GetLastError()));
                failed = true;
                break;
            }
            const std::int64_t written = file->Write(bytes, n);
            position += n;
            count += written;
            ++chunks;
            // A write the file takes only in part (a full disk) or a cancel
            // ends the copy: the file would be incomplete.
            if (written != n) {
                const DWORD error = GetLastError();
                GeneralLogLine(u"Copying the resource " + name + u" into " + path + u" failed: "
                               + SysErrorMessage(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT));
                failed = true;
                break;
            }
            if (CancelRequested) {
                failed = true;
                break;
            }
            const auto now = TClock::now();
            if (chunks % kQuietChunk != 0 && now - lastReport >= kCopyReportInterval) {
                lastReport = now;
                show(count);
                report(count, false);
                LetMessagesThrough();
            }
        }
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        file.reset();
        DeleteFileW(WinStr(path));
        return false;
    }
    show(count);
    report(count, true);
    LetMessagesThrough();
    return true;
}

// ---------------------------------------------------------------- [SECTION] Archiver libraries

bool MyFileOp::PrepareArchiverLibraries()
{
    const struct {
        const char16_t* Resource;
        const char16_t* File;
        WideString Folder;
    } libraries[] = {{u"LIB7Z", u"7z.dll", IncludeTrailingPathDelimiter(ArchiverFolder)},
                     {u"LIBB1", u"cc3290mt.dll", IncludeTrailingPathDelimiter(RuntimeLibraryFolder)}};
    bool ok = true;
    for (const auto& lib : libraries) {
        const WideString& folder = lib.Folder;
        const WideString path = folder + lib.File;
        // A library already there is never replaced: other programs use it.
        if (FileExists(path)) continue;
        if (ResourceToFile(lib.Resource, path, nullptr, nullptr) && FileExists(path)) {
            GeneralLogLine(u"Library " + WideString(lib.File) + u" written to " + folder);
        } else {
            GeneralLogLine(u"Library " + WideString(lib.File) + u" could not be written to " + folder
                           + (HasResource(lib.Resource) ? u"" : u" (the installer carries no resource "
                                                                      + WideString(lib.Resource) + u")"));
            ok = false;
        }
    }
    return ok;
}

// ---------------------------------------------------------------- [SECTION] Extraction

WideString MyFileOp::ArchivePassword()
{
    return u"kwiat_zielonej_lampki";
}

WideString MyFileOp::ArchiveLibraryPath() const
{
    return IncludeTrailingPathDelimiter(ArchiverFolder) + u"7z.dll";
}

void MyFileOp::ResetExtractionFields()
{
    SubBar = nullptr;
    MainBar = nullptr;
    ItemCount = 0;
    CurrentItem = 0;
    MainBarStart = 0;
    TotalBytes = 0;
    BytesDone = 0;
    ItemCallCount = 0;
    ProgressCallCount = 0;
}

bool MyFileOp::ExtractArchive(WideStringView AArchivePath, WideStringView ATargetFolder, IProgressBar* ASubBar,
                              IProgressBar* AMainBar)
{
    const WideString archivePath(AArchivePath);
    if (!FileExists(archivePath)) {
        GeneralLogLine(u"Archiwum nie istnieje: " + archivePath);
        return false;
    }
    T7zDecompressArchive archive(ArchiveLibraryPath(), archivePath);
    LetMessagesThrough();
    archive.SetPassword(ArchivePassword());
    archive.SetDecoderLimits(DecoderThreads, DecoderMemory);
    // A missing library, a wrong password over encrypted headers or a
    // damaged archive show here already.
    if (!archive.ListFiles()) {
        GeneralLogLine(u"Extraction of " + archivePath + u" failed: " + archive.ErrorText());
        return false;
    }
    LetMessagesThrough();

    SubBar = ASubBar;
    MainBar = AMainBar;
    if (SubBar) {
        SubBar->SetMin(0);
        SubBar->SetMax(1);
        SubBar->SetValue(0);
    }
    MainBarStart = MainBar ? static_cast<std::int64_t>(std::trunc(MainBar->Value())) : 0;
    // An installed file is not removed before its item is written: the item
    // is written beside it under a temporary name and renamed over it only
    // once it is complete, so a damaged item or a cancel leaves the old copy
    // in place. A file that could not be replaced refuses its item; the test
    // runs on the decoding thread, which touches no window.
    archive.CanReplaceTarget = [](const WideString& ATarget) { return CanReplaceExistingFile(ATarget); };
    archive.OnExtractItem = [this, &archive](int AIndex, const WideString& ATarget) {
        OnExtractItem(AIndex, ATarget);
        if (CancelRequested) archive.Cancel();
    };
    archive.OnProgress = [this, &archive](std::uint64_t ABytes) {
        OnExtractProgress(static_cast<std::int64_t>(ABytes));
        if (CancelRequested) archive.Cancel();
    };
    archive.OnIdle = [this, &archive] {
        LetMessagesThrough();
        if (CancelRequested) archive.Cancel();
    };
    ItemCount = archive.ItemCount();
    TotalBytes = static_cast<std::int64_t>(archive.TotalSize());
    CurrentItem = 0;
    BytesDone = 0;
    ItemCallCount = 0;
    ProgressCallCount = 0;

    const bool ok = !CancelRequested && archive.ExtractAll(ATargetFolder);
    // Progress reaches the handlers at a bounded rate and they refresh only
    // every few calls: the display ends on the last state, not an earlier one.
    if (ok && (ItemCallCount != 0 || ProgressCallCount != 0)) ShowExtractProgress();
    ExtractedFiles.insert(ExtractedFiles.end(), archive.WrittenFiles().begin(), archive.WrittenFiles().end());
    if (!ok)
        GeneralLogLine(u"Extraction of " + archivePath + u" into " + WideString(ATargetFolder) + u" failed: "
                       + (CancelRequested ? WideString(u"cancelled") : archive.ErrorText()));
    archive.CanReplaceTarget = nullptr;
    archive.OnExtractItem = nullptr;
    archive.OnProgress = nullptr;
    archive.OnIdle = nullptr;
    LetMessagesThrough();
    ResetExtractionFields();
    return ok;
}

void MyFileOp::OnExtractItem(int AIndex, const WideString&)
{
    CurrentItem = AIndex;
    ItemCallCount = ItemCallCount >= 6 ? 0 : ItemCallCount + 1;
    if (ItemCallCount == 0) ShowExtractProgress();
}

void MyFileOp::OnExtractProgress(std::int64_t ABytesDone)
{
    BytesDone = ABytesDone;
    ProgressCallCount = ProgressCallCount >= 2 ? 0 : ProgressCallCount + 1;
    if (ProgressCallCount == 0) ShowExtractProgress();
}

void MyFileOp::ShowExtractProgress()
{
    // An archive without items, or with empty items only, counts as not
    // advanced on that side rather than dividing by zero.
    const double itemFraction = ItemCount > 0 ? static_cast<double>(CurrentItem) / ItemCount : 0.0;
    const double byteFraction = TotalBytes > 0 ? static_cast<double>(BytesDone) / static_cast<double>(TotalBytes) : 0.0;
    const double fraction = 0.65 * itemFraction + 0.35 * byteFraction;
    if (SubBar) {
        SubBar->SetValue(static_cast<float>(fraction));
        if (MainBar)
            MainBar->SetValue(static_cast<float>(static_cast<double>(TotalBytes) * SubBar->Value()
                                                 + static_cast<double>(MainBarStart)));
    }
    UpdateSharedProgress(static_cast<std::int64_t>(std::floor(static_cast<double>(TotalBytes) * fraction)), u"",
                         false);
    LetMessagesThrough();
}
