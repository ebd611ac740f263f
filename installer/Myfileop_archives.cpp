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

#include <cmath>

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

bool MyFileOp::ResourceToFile(WideStringView AName, WideStringView AFilePath, IProgressBar* AMainBar,
                              IProgressBar* ASubBar)
{
    constexpr std::int64_t kChunk = 32768;
    constexpr std::int64_t kQuietChunk = 60; // every 60th chunk refreshes nothing
    const WideString path(AFilePath);
    std::unique_ptr<TResourceStream> resource;
    try {
        resource = std::make_unique<TResourceStream>(ResourceModule, WideString(AName), kRtRcData);
    } catch (const std::exception&) {
        return false;
    }
    const std::int64_t size = resource->Size();
    if (size <= 0) return false;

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

    const bool bars = AMainBar && ASubBar;
    UpdateSharedProgress(0, u"", false);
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
    std::vector<std::uint8_t> buffer(kChunk);
    std::int64_t count = 0;
    std::int64_t chunks = 0;
    bool failed = false;
    try {
        for (;;) {
            const std::int64_t n = resource->Read(buffer.data(), kChunk);
            if (n <= 0) break;
            const std::int64_t written = file->Write(buffer.data(), n);
            count += written;
            ++chunks;
            // A write the file takes only in part (a full disk) or a cancel
            // ends the copy: the file would be incomplete.
            if (written != n) {
                const DWORD error = GetLastError();
                GeneralLogLine(u"Copying the resource " + WideString(AName) + u" into " + path + u" failed: "
                               + SysErrorMessage(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT));
                failed = true;
                break;
            }
            if (CancelRequested) {
                failed = true;
                break;
            }
            if (chunks % kQuietChunk != 0) {
                show(count);
                UpdateSharedProgress(count, u"", false);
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
    UpdateSharedProgress(count, u"", true);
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
    archive.OnExtractItem = [this, &archive](int AIndex, const WideString& ATarget) {
        const bool allowed = OnExtractItem(AIndex, ATarget);
        if (CancelRequested) archive.Cancel();
        return allowed;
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
    ExtractedFiles.insert(ExtractedFiles.end(), archive.WrittenFiles().begin(), archive.WrittenFiles().end());
    if (!ok)
        GeneralLogLine(u"Extraction of " + archivePath + u" into " + WideString(ATargetFolder) + u" failed: "
                       + (CancelRequested ? WideString(u"cancelled") : archive.ErrorText()));
    archive.OnExtractItem = nullptr;
    archive.OnProgress = nullptr;
    archive.OnIdle = nullptr;
    LetMessagesThrough();
    ResetExtractionFields();
    return ok;
}

bool MyFileOp::OnExtractItem(int AIndex, const WideString& ATargetPath)
{
    CurrentItem = AIndex;
    ItemCallCount = ItemCallCount >= 6 ? 0 : ItemCallCount + 1;
    if (ItemCallCount == 0) ShowExtractProgress();
    // An installed file is not removed here: the item is written beside it
    // under a temporary name and renamed over it only once it is complete,
    // so a damaged item or a cancel leaves the old copy in place. A file
    // that could not be replaced refuses its item.
    return CanReplaceExistingFile(ATargetPath);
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
