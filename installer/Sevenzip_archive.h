// Sevenzip_archive.h - T7zDecompressArchive: extraction of 7z archives
// through the 7-Zip library (7z.dll, loaded by its full path) and its
// COM-style interfaces.
//
// Threads: 7-Zip decodes on threads of its own and calls back from them.
// ExtractAll runs the decoder on a worker thread, and each item's file is
// opened, written, given its time, closed and renamed on the decoder's side;
// the check whether an installed file may be replaced runs there too, so it
// must be a file-system test that touches no window. The thread that called
// ExtractAll is only told: every 10 ms it passes on the items opened since
// (in order) and the latest byte count, and the decoder never waits for it.
// Handlers other than CanReplaceTarget run on the calling thread, may touch
// windows and let messages through; no 7-Zip thread ever does.
//
// Safety: an item whose path is absolute, names a drive or a share, climbs
// out with "..", holds ":" or names a device is refused and makes the
// extraction fail. Each file is written under a short temporary name of its
// own in its target's folder and renamed over the target in one step when it
// is complete; a failed or cancelled item leaves no file behind, and a file
// it was to replace stays as it was.
#pragma once

#include "framework/text.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct T7zItem {
    WideString Path;        // as the archive names it, "\" separated
    std::uint64_t Size = 0; // unpacked
    bool IsDirectory = false;
};

class T7zDecompressArchive {
public:
    T7zDecompressArchive(WideString ALibraryPath, WideString AArchivePath);
    ~T7zDecompressArchive();
    T7zDecompressArchive(const T7zDecompressArchive&) = delete;
    T7zDecompressArchive& operator=(const T7zDecompressArchive&) = delete;

    void SetPassword(WideString APassword) { FPassword = std::move(APassword); }

    // What the decoder may use: its threads and the memory it may hold for
    // them (the library's "mt" and "memuse" settings). The library lowers
    // its parallel decoding to stay within the memory; 0 leaves either to
    // the library, which then takes every processor and half the memory.
    void SetDecoderLimits(std::uint32_t AThreads, std::uint64_t AMemoryBytes)
    {
        FDecoderThreads = AThreads;
        FDecoderMemory = AMemoryBytes;
    }

    // Loads the library, opens the archive and lists its items. False with
    // ErrorText() when the library, the archive or its headers (a wrong
    // password when they are encrypted, a damaged or truncated file) fail.
    [[nodiscard]] bool ListFiles();
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    const T7zItem& Item(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    std::uint64_t TotalSize() const;

    // On a decoding thread, before an item's file is made: whether the file
    // at its target, if there is one, may be replaced. False refuses the
    // item (it is skipped, and the extraction fails); unset, every target
    // may be replaced. It must be safe on any thread.
    std::function<bool(const WideString& ATarget)> CanReplaceTarget;
    // Told on the calling thread, in item order, of each file item the
    // decoder has taken up (refused or not): its index and the full path of
    // its target. The decoder does not wait for it; a handler that throws
    // fails the extraction.
    std::function<void(int AIndex, const WideString& ATarget)> OnExtractItem;
    // Bytes extracted so far, of TotalSize().
    std::function<void(std::uint64_t ABytesDone)> OnProgress;
    // Called about every 100 ms while the decoder works without calling
    // back, so the caller can keep its windows alive.
    std::function<void()> OnIdle;

    // Extracts every item into the folder, making the sub-folders the item
    // paths name. True only when every item was written completely.
    [[nodiscard]] bool ExtractAll(WideStringView ATargetFolder);

    // Stops the extraction at the item's next write, or the next item or
    // progress step; may be called from a handler. The item being written
    // is removed.
    void Cancel() { FCancelled = true; }
    bool Cancelled() const { return FCancelled; }

    // The full paths of the files the last ExtractAll wrote completely, in
    // item order; also after a failure, for the items that were written.
    const std::vector<WideString>& WrittenFiles() const { return FWrittenFiles; }

    // Why the last ListFiles or ExtractAll failed, in English, one problem
    // per line ("" after success).
    const WideString& ErrorText() const { return FErrorText; }

    // An item path that would leave the target folder, or name a device.
    static bool IsUnsafeItemPath(WideStringView APath);

private:
    struct TState;
    void AddError(WideStringView AText);

    WideString FLibraryPath;
    WideString FArchivePath;
    WideString FPassword;
    std::vector<T7zItem> FItems;
    std::vector<WideString> FWrittenFiles;
    WideString FErrorText;
    std::atomic<bool> FCancelled{false};
    std::uint32_t FDecoderThreads = 0;
    std::uint64_t FDecoderMemory = 0;
    std::unique_ptr<TState> FState;
};
