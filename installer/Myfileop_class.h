// Myfileop_class.h - the file services of an installation run.
//
// [SECTION] Shared-memory progress channel
//   Two named blocks on the paging file let another process follow the
//   installation: "CAD_UpdateProgress" (4096 bytes: byte 0 the percentage,
//   bytes 1..1024 a zero-terminated ANSI message) and "CAD_DbInstall" (1024
//   bytes: bytes 0..255 the phase total, 256..511 the amount done, each a
//   zero-terminated decimal ANSI text). Readers poll; there is no lock.
//
// [SECTION] MyFileOp
//   Copies of the installer's raw-data resources into files, extraction of
//   7z archives, deletion and listing through the shell, file dates, the
//   drive scan and free space, the catalogue of the embedded databases, and
//   the archiver libraries in the system folder. Every operation runs on the
//   GUI thread, reports failure through its result and log lines, and never
//   throws.
#pragma once

#include "framework/progress_views.h"
#include "framework/string_list.h"
#include "framework/text.h"
#include "installer/General_module.h"
#include "installer/Shellops_class.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Shared-memory progress channel

// One named file mapping on the paging file with a view of all of it.
// Reads and writes are sequential from a cursor; none ever passes the end of
// the block or of the view the system really gave (an existing block of the
// same name may be smaller than asked for). A block that could not be made
// or mapped has no view: its reads give zeros and its writes do nothing.
class MMFile {
public:
    MMFile(std::int32_t ASize, const std::string& AName);
    ~MMFile();
    MMFile(const MMFile&) = delete;
    MMFile& operator=(const MMFile&) = delete;

    bool HasView() const { return FView != nullptr; }
    std::int32_t Size() const { return FSize; }
    // The bytes that can be used: the size asked for, or less when the view
    // the system gave is smaller, or 0 without a view.
    std::int32_t UsableSize() const { return FUsable; }

    void Rewind() { FCursor = 0; }
    // Copy ACount bytes at the cursor and advance it; bytes beyond the
    // usable size are dropped (write) or read as zeros (read).
    void Write(const void* AData, std::int32_t ACount);
    void Read(void* AData, std::int32_t ACount);

private:
    std::int32_t FSize;
    std::int32_t FCursor = 0;
    void* FMapping = nullptr; // HANDLE
    void* FView = nullptr;
    std::uint8_t* FBase = nullptr;
    std::int32_t FUsable = 0;
};

constexpr std::int32_t kUpdateProgressBlockSize = 4096;
constexpr std::int32_t kDbInstallBlockSize = 1024;
constexpr std::int32_t kProgressMessageSize = 1024; // the message field, zero included
constexpr std::int32_t kProgressNumberSize = 256;   // each number field, zero included

extern std::unique_ptr<MMFile> UpdateProgressBlock; // "CAD_UpdateProgress"
extern std::unique_ptr<MMFile> DbInstallBlock;      // "CAD_DbInstall"

// The program's entry routine makes them first thing, before any window,
// and closes them as it ends. They are not made by a static initialiser:
// every test program linking this library would then hold the two names
// while others, side by side, test what an observer sees in them.
void CreateProgressBlocks();
void CloseProgressBlocks();

// Starts a phase: the total and done amounts, percentage 0, and the message
// (an empty message clears the field).
void StartSharedProgress(std::int64_t ATotal, std::int64_t ADone, WideStringView AMessage);
// Reports a step: the percentage of done + AAmount in the total (clamped to
// 0..100), the message when it is not empty (cut to 1023 ANSI bytes), and
// with ACommit the new done amount.
void UpdateSharedProgress(std::int64_t AAmount, WideStringView AMessage, bool ACommit);

// ---------------------------------------------------------------- [SECTION] MyFileOp

// What the drive services ask the platform; tests hand in their own drives.
struct TDriveProbe {
    // GetDriveType of a root ("C:\"): 1 for a root that does not exist,
    // 3 for a fixed drive.
    std::function<std::uint32_t(const WideString& ARoot)> DriveType;
    // Total bytes, and bytes available to the caller, of a drive by number
    // (1 = A, 0 = the current drive); -1 for a drive that does not exist.
    std::function<std::int64_t(int ADriveNumber)> TotalBytes;
    std::function<std::int64_t(int ADriveNumber)> FreeBytes;
    // The root folder of a drive letter, where the write check goes.
    std::function<WideString(WideChar ALetter)> Root;

    static TDriveProbe Platform();
};

// The 7-Zip decoder's threads and memory budget during an extraction,
// chosen by measurement (scripts/bench-extract.sh): the decoder keeps
// packed and unpacked blocks in flight per thread, so without a budget its
// memory grows with the archive's block size times the threads (some 2 GB
// for a 1 GB payload in 7-Zip's default packing). The demo payload is
// packed in 1 MB blocks with a 1 MB dictionary, for which 7-Zip counts
// some 8.6 MB a thread (it expects blocks of four dictionaries): 72 MB lets
// eight threads decode it, as fast as with no budget at all (40 MB let four,
// a third slower). An archive packed in larger blocks is decoded by fewer
// threads within the same budget, and the decoder never holds more than it.
// So the installer's peak memory stays flat whatever the payload's packing.
// 0 threads: one per processor.
inline constexpr std::uint32_t kDecoderThreads = 0;
inline constexpr std::uint64_t kDecoderMemory = std::uint64_t(72) << 20;

class MyFileOp {
public:
    struct OpsStruct {
        WideString Path;
        WideString SecondPath; // "" for a deletion
        std::int32_t Operation = 0; // 3 = deletion
        WideString Time;            // time of day, the locale's long format
    };

    explicit MyFileOp(bool ALoggingEnabled);
    ~MyFileOp();
    MyFileOp(const MyFileOp&) = delete;
    MyFileOp& operator=(const MyFileOp&) = delete;

    // -- logging (the file services' own list, Polish, each line stamped
    // with the time of day)
    void LogLine(WideStringView AText);
    void CheckOsVersion();
    int RecordOperation(WideStringView APath, WideStringView ASecondPath, std::int32_t AOperation);

    // -- paths, files and folders
    bool PathExists(WideStringView APath) const;
    // Deletes a file, or a folder with everything in it, through the shell;
    // a path ending in "\" loses only the folder's content.
    bool DeletePath(WideStringView APath, bool ASilent);
    // Deletes a folder with everything in it, its read-only mark cleared
    // first; true when it is gone (or was never there).
    bool RemoveFolder(WideStringView AFolder, bool ASilent);
    TDatabaseDate GetFileDate(WideStringView APath) const;
    // Runs ALook, a look into the file system that touches nothing else,
    // on a thread of its own, while this one lets messages through until
    // it is done: the way out answers during a look that takes seconds.
    // Every look of the search, the check of a folder and the look for
    // databases in a target goes this way.
    void LookAside(const std::function<void()>& ALook);
    bool IsFolderEmpty(WideStringView AFolder);
    std::vector<WideString> ListFilesByMask(WideStringView AFolder, WideStringView AMask);
    // True when no file is there afterwards.
    bool DeleteExistingFile(WideStringView APath);
    // True when no file is there, or the one there may be replaced (its
    // read-only flag is cleared; nobody holds it open against deletion).
    // The file itself stays. A file-system test only: safe on any thread.
    static bool CanReplaceExistingFile(WideStringView APath);

    // -- resources of ResourceModule (raw data)
    // Size of the resource: above 0, 0 when empty, -2 when it cannot be
    // opened (missing included).
    std::int64_t ResourceSize(WideStringView AName) const;
    bool HasResource(WideStringView AName) const { return ResourceSize(AName) > 0; }
    // Copies the resource into the file in chunks, read from its module's
    // file into one reused buffer, moving the bars (only when both are
    // given) and the progress channel at most every 30 ms; a copy given
    // neither bar is no step of a phase and leaves the channel alone. False, and
    // no partial file, when anything fails or a cancel was requested; a
    // write the disk refuses (a full disk) is named in the general log.
    [[nodiscard]] bool ResourceToFile(WideStringView AName, WideStringView AFilePath, IProgressBar* AMainBar,
                                      IProgressBar* ASubBar);

    // -- archives
    static WideString ArchivePassword();
    // The 7-Zip library this run loads, by full path.
    WideString ArchiveLibraryPath() const;
    // Extracts every item into the folder with its sub-folders; true only
    // when every item was written. Failures go to the general log.
    [[nodiscard]] bool ExtractArchive(WideStringView AArchivePath, WideStringView ATargetFolder, IProgressBar* ASubBar,
                                      IProgressBar* AMainBar);
    // Told of each item the decoder has taken up, in order, on this thread
    // (whether its target may be replaced was decided on the decoder's).
    void OnExtractItem(int AIndex, const WideString& ATargetPath);
    void OnExtractProgress(std::int64_t ABytesDone);
    void ShowExtractProgress();

    // Puts "7z.dll" (resource LIB7Z) into ArchiverFolder and "cc3290mt.dll"
    // (resource LIBB1) into RuntimeLibraryFolder, each when it is missing
    // there; never replaces one. True when both are there afterwards.
    [[nodiscard]] bool PrepareArchiverLibraries();

    // Asks a running copy or extraction to stop at its next safe point
    // (between chunks or items); it then fails and removes what it half
    // wrote. Stays set.
    void RequestCancel() { CancelRequested = true; }

    // -- drives
    // Free bytes of the drive named by the text's first letter (any other
    // first character: the current drive), with the number grouped by
    // blanks into AText; -1 and no text for an empty drive text.
    std::int64_t FreeSpaceText(WideStringView ADrive, WideString& AText) const;
    std::int64_t DriveFreeBytes(WideStringView ADrive) const;
    // Fixed drives C to Z larger than 10,000,000,000 bytes whose root takes
    // a test file; one general log line per letter.
    TLogicalDriveFoundVec ScanTargetDrives();

    // -- the catalogue of embedded databases
    WideString GetWorkFolder() const;
    TDatabaseEmbeddedVec EnumEmbeddedDatabases() const;
    bool ExtractEmbeddedIniFiles(TDatabaseEmbeddedVec& ADatabases);
    bool ReadEmbeddedDatabaseIni(TDatabaseEmbedded& ADatabase) const;
    // The test every later step applies to an entry.
    static bool IsValidDatabase(const TDatabaseEmbedded& ADatabase);
    static TDatabaseEmbeddedVecAfterTypeMap GroupDatabasesByType(const TDatabaseEmbeddedVec& ADatabases);
    // The whole catalogue; empty on any failure.
    TDatabaseEmbeddedVecAfterTypeMap BuildDatabaseTypeMap();

    // -- databases already installed in a product's folder
    bool ReadDatabaseIni(WideStringView AIniPath, TDatabaseBase& ADatabase) const;
    bool FindInstalledDatabaseIni(WideStringView AInstallFolder, const TDatabaseEmbedded& ADatabase,
                                  TDatabaseDate& ADate);

    // Reports to the channel shared with other processes.
    void StartSharedProgress(std::int64_t ATotal, std::int64_t ADone, WideStringView AMessage)
    {
        ::StartSharedProgress(ATotal, ADone, AMessage);
    }
    void UpdateSharedProgress(std::int64_t AAmount, WideStringView AMessage, bool ACommit)
    {
        ::UpdateSharedProgress(AAmount, AMessage, ACommit);
    }

    // -- state
    std::vector<OpsStruct> OpsHistory;
    bool OsSupported = false;
    bool LoggingEnabled = false;

    // Extraction fields: set only while ExtractArchive runs.
    IProgressBar* SubBar = nullptr;
    IProgressBar* MainBar = nullptr;
    std::int32_t ItemCount = 0;
    std::int32_t CurrentItem = 0;
    std::int64_t MainBarStart = 0;
    std::int64_t TotalBytes = 0;
    std::int64_t BytesDone = 0;
    std::int32_t ItemCallCount = 0;
    std::int32_t ProgressCallCount = 0;

    std::unique_ptr<ShellOps> Shell;
    std::unique_ptr<TStringList> Log;
    void* OwnerWindow = nullptr; // HWND of shell operations; none

    // -- what the run takes from its surroundings (tests replace them)
    // Module whose resources are copied (HMODULE); nullptr is the running
    // program.
    void* ResourceModule = nullptr;
    // Where the 7-Zip library lives and is loaded from, with a trailing
    // delimiter: this 64-bit process's own system folder.
    WideString ArchiverFolder;
    // Where the family's run-time library goes, with a trailing delimiter:
    // the 32-bit system folder on 64-bit Windows, as the 32-bit products
    // load it from there; else the system folder.
    WideString RuntimeLibraryFolder;
    // Lets pending window messages through; empty means the configuration
    // module's pump.
    std::function<void()> ProcessMessages;
    TDriveProbe Drives;
    bool CancelRequested = false;
    // Whether the last ResourceToFile read its module's file (else the
    // mapped resource, for a module without a usable file).
    bool ResourceReadFromFile = false;
    // What the 7-Zip decoder may use while extracting: its threads and the
    // memory it may hold for them (kDecoderThreads, kDecoderMemory).
    std::uint32_t DecoderThreads = kDecoderThreads;
    std::uint64_t DecoderMemory = kDecoderMemory;
    // Every file the extractions of this object have written completely,
    // in order: what the installation itself put into the target.
    std::vector<WideString> ExtractedFiles;

private:
    // A line of the configuration module's general (English) log.
    static void GeneralLogLine(const WideString& AText);
    void LetMessagesThrough();
    void ResetExtractionFields();
};
