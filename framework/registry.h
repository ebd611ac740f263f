// registry.h - TRegistry: keys and values of the Windows registry.
//
// One key is open at a time (the current key). Key paths are relative to the
// current key when one is open, else to the root key; a path that begins with
// "\" is always taken from the root key (the leading "\" is not part of the
// name the system sees).
//
// Failures: opening reports false. Reading a value of the wrong type, or
// writing when the system refuses, throws ERegistryException: the caller
// asked for a kind of data the registry does not hold, which start-up code
// treats as an error of the installation, not as an absent value.
#pragma once

#include "framework/text.h"

#include <cstdint>

class TStringList;

enum class TRegRoot : std::uint8_t { rkClassesRoot, rkCurrentUser, rkLocalMachine, rkUsers };

// Access masks (REGSAM values of the platform).
constexpr std::uint32_t kRegRead = 0x20019;       // KEY_READ
constexpr std::uint32_t kRegWrite = 0x20006;      // KEY_WRITE
constexpr std::uint32_t kRegAllAccess = 0xF003F;  // KEY_ALL_ACCESS
constexpr std::uint32_t kRegWow64_64Key = 0x0100; // KEY_WOW64_64KEY
// The 32-bit view: where a 32-bit program's keys under the local machine
// live when seen from a 64-bit process.
constexpr std::uint32_t kRegWow64_32Key = 0x0200; // KEY_WOW64_32KEY

enum class TRegDataType : std::uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry {
public:
    explicit TRegistry(std::uint32_t AAccess = kRegAllAccess);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Changing the root closes the current key. The default is the current user.
    TRegRoot RootKey() const { return FRootKey; }
    void SetRootKey(TRegRoot AValue);
    // Access for later opens; the view flags (kRegWow64_32Key) go here too.
    std::uint32_t Access() const { return FAccess; }
    void SetAccess(std::uint32_t AValue) { FAccess = AValue; }

    [[nodiscard]] bool OpenKey(WideStringView AKey, bool ACanCreate);
    [[nodiscard]] bool OpenKeyReadOnly(WideStringView AKey);
    void CloseKey();
    bool HasCurrentKey() const { return FCurrentKey != nullptr; }
    // The path of the current key below the root, without a leading "\".
    const WideString& CurrentPath() const { return FCurrentPath; }

    bool KeyExists(WideStringView AKey);
    // Deletes the key with all its subkeys.
    bool DeleteKey(WideStringView AKey);

    // Values of the current key.
    bool ValueExists(WideStringView AName) const;
    TRegDataType GetDataType(WideStringView AName) const; // rdUnknown when absent
    int GetDataSize(WideStringView AName) const;           // -1 when absent
    void GetValueNames(TStringList& AList) const;
    void GetKeyNames(TStringList& AList) const;
    bool DeleteValue(WideStringView AName);

    // An absent value reads as ""; a value that is not a string throws.
    WideString ReadString(WideStringView AName) const;
    // An absent value or one that is not a 32-bit integer throws.
    std::int32_t ReadInteger(WideStringView AName) const;
    // Copies a binary value into ABuffer; returns the byte count. A value of
    // another type, or one larger than ABufSize, throws.
    int ReadBinaryData(WideStringView AName, void* ABuffer, int ABufSize) const;

    void WriteString(WideStringView AName, WideStringView AValue);
    void WriteExpandString(WideStringView AName, WideStringView AValue);
    void WriteInteger(WideStringView AName, std::int32_t AValue);
    void WriteBinaryData(WideStringView AName, const void* ABuffer, int ABufSize);

private:
    // Splits a key path into the parent handle to open from and the relative
    // name the system sees.
    void* BaseFor(WideStringView AKey, WideString& ARelative, WideString& AFullPath) const;
    bool OpenWith(WideStringView AKey, std::uint32_t AAccess, bool ACanCreate);

    TRegRoot FRootKey = TRegRoot::rkCurrentUser;
    std::uint32_t FAccess;
    void* FCurrentKey = nullptr; // HKEY
    WideString FCurrentPath;
};
