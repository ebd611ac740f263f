// Shellops_class.h - ShellOps: system folders, file version resources,
// finding (and closing) a running program by its executable name, and
// running a program and waiting for it.
//
// One ShellOps belongs to the file services object of a run. Every
// operation runs on the GUI thread and never throws.
#pragma once

#include "framework/text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The four numbers of a version text; -1 where a number is absent.
struct TVersion4 {
    std::int32_t Major = -1;
    std::int32_t Minor = -1;
    std::int32_t Release = -1;
    std::int32_t Build = -1;
};

struct TVersionMajorMinor {
    std::int32_t Major = -1;
    std::int32_t Minor = -1;
};

// What the running-program check asks the system about its processes. The
// platform's own is the default; a test gives one of its own.
class IProcessSource {
public:
    virtual ~IProcessSource() = default;
    // The ids of the running processes; false when they cannot be listed.
    virtual bool ListIds(std::vector<std::uint32_t>& AIds) = 0;
    // Opens the process with the least rights there are and reads its
    // image's path; false (and nothing left open) when it cannot be asked.
    virtual bool Ask(std::uint32_t AId, void*& AHandle, WideString& APath) = 0;
    // Whether the process of a handle Ask gave has not ended.
    virtual bool StillActive(void* AHandle) = 0;
    virtual void Close(void* AHandle) = 0;
    // Every process with its image's file name, from one snapshot of the
    // process list; false when none can be taken.
    virtual bool Snapshot(std::vector<std::pair<std::uint32_t, WideString>>& AProcesses) = 0;
};

class ShellOps {
public:
    // Finds the temporary folder; the shell's folders are found when one
    // of them is first asked for: asking the shell loads its libraries,
    // which the installer's first page needs none of.
    ShellOps();

    // Fills the folders below and TempPath now.
    void InitSystemFolders();

    // The folders as the shell gives them (without a trailing backslash as
    // a rule), or "" when neither the shell nor the fallbacks found them.
    const WideString& ProgramFilesFolder() const { return Folders().ProgramFiles; }
    const WideString& WindowsFolder() const { return Folders().Windows; }
    const WideString& SystemFolder() const { return Folders().System; }
    const WideString& FontsFolder() const { return Folders().Fonts; }
    const WideString& CommonFilesFolder() const { return Folders().CommonFiles; }
    // Whether the shell's folders have been found yet.
    bool FoldersFound() const { return FFolders.Found; }
    // The temporary folder with a trailing backslash, or "" when the
    // platform gives none that fits 260 characters.
    WideString TempPath;

    // ---- versions
    // Copies the text of a value of the file's version resource (for the
    // resource's first translation) into ABuffer, at most ABufSize - 1
    // characters and always zero-terminated; returns the text's length, 0
    // when the file, its resource, its translation table or the value is
    // missing.
    int QueryVersionString(WideStringView AFileName, WideStringView AValueName, WideChar* ABuffer, int ABufSize);
    // The value's text (at most 254 characters), trimmed; "" when unreadable.
    WideString GetVersionString(WideStringView AFileName, WideStringView AValueName);
    // "" for a missing file, else the "FileVersion" text.
    WideString GetFileVersionText(WideStringView AFileName);
    WideString GetFileVersionMajorMinor(WideStringView AFileName, TVersionMajorMinor& AVersion);
    WideString GetFileVersion4(WideStringView AFileName, TVersion4& AVersion);

    // A version text's numbers fill major, minor, release and build in that
    // order ("2.0.6" is 2, 0, 6 and build -1); a part that is not a decimal
    // integer reads as -1, and numbers after the fourth are ignored.
    static TVersionMajorMinor ParseVersionMajorMinor(WideStringView AText);
    static TVersion4 ParseVersion4(WideStringView AText);

    // ---- processes
    // Query form (AClose false): whether a process with that executable name
    // (case ignored) runs. Closing form: asks every such process to close
    // (WM_CLOSE to its top-level windows), waits up to 5 s for each and ends
    // it when it stays; the result tells whether the last one handled ended.
    // Processes that cannot be opened or read count as not matching.
    bool FindOrCloseProcess(WideStringView AExeName, bool AClose);
    // Where the query form asks (the platform when none is set); what it
    // learned about the processes goes with the old source.
    void SetProcessSource(std::unique_ptr<IProcessSource> ASource);

    // Starts the program hidden and waits for it, letting pending window
    // messages through every 100 ms. The exit code; -1 when the file does
    // not exist, -2 when the start cannot be prepared, -3 when waiting fails
    // (also when the program did not start).
    int RunAndWait(WideStringView AFileName, WideStringView AParameters);

    // The owner window of programs RunAndWait starts (an HWND), and what lets
    // pending window messages through while it waits; the default pump
    // dispatches the thread's queued messages.
    void* OwnerWindow = nullptr;
    std::function<void()> ProcessMessages;

private:
    struct TFolders {
        WideString ProgramFiles, Windows, System, Fonts, CommonFiles;
        bool Found = false;
    };
    // The shell's folders, found on first need; false when the shell's
    // allocator could not be had (every folder stays "").
    static bool FindFolders(TFolders& AFolders);
    const TFolders& Folders() const
    {
        if (!FFolders.Found) {
            FindFolders(FFolders);
            FFolders.Found = true;
        }
        return FFolders;
    }
    mutable TFolders FFolders;

    // The processes the query form has learned the names of: those asked,
    // kept open, and those that cannot be asked (Shellops_class.cpp).
    struct TKnownProcesses;
    std::shared_ptr<TKnownProcesses> FKnownProcesses;
};
