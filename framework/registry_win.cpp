// registry_win.cpp - TRegistry on the wide registry API.

#include "framework/registry.h"

#include "framework/exceptions.h"
#include "framework/string_list.h"
#include "framework/win.h"

#include <vector>

static HKEY RootHandle(TRegRoot ARoot)
{
    switch (ARoot) {
    case TRegRoot::rkClassesRoot: return HKEY_CLASSES_ROOT;
    case TRegRoot::rkCurrentUser: return HKEY_CURRENT_USER;
    case TRegRoot::rkLocalMachine: return HKEY_LOCAL_MACHINE;
    case TRegRoot::rkUsers: return HKEY_USERS;
    }
    // Reached only by a value outside the enumeration.
    return HKEY_CURRENT_USER;
}

static HKEY K(void* AKey) { return static_cast<HKEY>(AKey); }

// Trims both ends and keeps inner separators: "\Software\X\" becomes "Software\X", and "\" alone
// becomes "".
static WideString StripSlashes(WideStringView AKey)
{
    size_t b = 0, e = AKey.size();
    while (b < e && AKey[b] == u'\\') ++b;
    while (e > b && AKey[e - 1] == u'\\') --e;
    return WideString(AKey.substr(b, e - b));
}

TRegistry::TRegistry(std::uint32_t AAccess) : FAccess(AAccess) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(TRegRoot AValue)
{
    // Setting the same root again leaves the current key open.
    if (AValue == FRootKey) return;
    CloseKey();
    FRootKey = AValue;
}

void TRegistry::CloseKey()
{
    if (FCurrentKey) RegCloseKey(K(FCurrentKey));
    // Clearing the handle lets CloseKey run again without effect, as it does in the destructor
    // after an explicit close.
    FCurrentKey = nullptr;
    FCurrentPath.clear();
}

// The returned handle is borrowed: it is either a predefined root or FCurrentKey itself, so
// callers must not close it.
void* TRegistry::BaseFor(WideStringView AKey, WideString& ARelative, WideString& AFullPath) const
{
    const bool fromRoot = !AKey.empty() && AKey[0] == u'\\';
    ARelative = StripSlashes(AKey);
    if (fromRoot || !FCurrentKey) {
        AFullPath = ARelative;
        return RootHandle(FRootKey);
    }
    // With "A\B" open, "C" gives "A\B\C"; an empty key path means the current key again.
    AFullPath = ARelative.empty() ? FCurrentPath : FCurrentPath + u"\\" + ARelative;
    return FCurrentKey;
}

bool TRegistry::OpenWith(WideStringView AKey, std::uint32_t AAccess, bool ACanCreate)
{
    WideString relative, full;
    HKEY base = K(BaseFor(AKey, relative, full));
    HKEY opened = nullptr;
    LONG rc;
    if (ACanCreate)
        rc = RegCreateKeyExW(base, WinStr(relative), 0, nullptr, REG_OPTION_NON_VOLATILE, AAccess, nullptr, &opened, nullptr);
    else
        rc = RegOpenKeyExW(base, WinStr(relative), 0, AAccess, &opened);
    // A failed open returns before anything is changed, so the previous key stays current.
    if (rc != ERROR_SUCCESS) return false;
    // The old key may be closed only now: base can be that very handle, and the system call above
    // needed it open.
    CloseKey();
    FCurrentKey = opened;
    FCurrentPath = full;
    return true;
}

bool TRegistry::OpenKey(WideStringView AKey, bool ACanCreate) { return OpenWith(AKey, FAccess, ACanCreate); }

bool TRegistry::OpenKeyReadOnly(WideStringView AKey)
{
    // Keep the view flags of the access mask, drop the write rights.
    const std::uint32_t view = FAccess & (kRegWow64_32Key | kRegWow64_64Key);
    return OpenWith(AKey, kRegRead | view, false);
}

bool TRegistry::KeyExists(WideStringView AKey)
{
    WideString relative, full;
    HKEY base = K(BaseFor(AKey, relative, full));
    HKEY probe = nullptr;
    const std::uint32_t view = FAccess & (kRegWow64_32Key | kRegWow64_64Key);
    // Asks for the query right alone and leaves the current key as it is. A key that refuses this
    // access is reported as missing, like one that does not exist.
    if (RegOpenKeyExW(base, WinStr(relative), 0, KEY_QUERY_VALUE | view, &probe) != ERROR_SUCCESS) return false;
    RegCloseKey(probe);
    return true;
}

bool TRegistry::DeleteKey(WideStringView AKey)
{
    WideString relative, full;
    HKEY base = K(BaseFor(AKey, relative, full));
    // An empty name would mean the base itself, that is the root or the current key, and emptying
    // that must not happen by accident.
    if (relative.empty()) return false;
    HKEY key = nullptr;
    const std::uint32_t view = FAccess & (kRegWow64_32Key | kRegWow64_64Key);
    if (RegOpenKeyExW(base, WinStr(relative), 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS) return false;
    // With a null subkey name this empties the key of its subkeys and values but leaves the key
    // itself, so the call at the end removes it. That last call also decides the result, because
    // it fails while subkeys remain. It takes the same view flags as the open, so that both act on
    // the same key.
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    return RegDeleteKeyExW(base, WinStr(relative), view, 0) == ERROR_SUCCESS;
}

// Asks for type and size only; the null data pointer keeps the system from copying the value.
// Without a current key it returns false before setting AType and ASize, so callers may look at
// these only after true.
static bool QueryInfo(void* AKey, WideStringView AName, DWORD& AType, DWORD& ASize)
{
    if (!AKey) return false;
    const WideString name(AName);
    AType = REG_NONE;
    ASize = 0;
    return RegQueryValueExW(K(AKey), WinStr(name), nullptr, &AType, nullptr, &ASize) == ERROR_SUCCESS;
}

bool TRegistry::ValueExists(WideStringView AName) const
{
    DWORD type, size;
    return QueryInfo(FCurrentKey, AName, type, size);
}

TRegDataType TRegistry::GetDataType(WideStringView AName) const
{
    DWORD type, size;
    if (!QueryInfo(FCurrentKey, AName, type, size)) return TRegDataType::rdUnknown;
    switch (type) {
    case REG_SZ: return TRegDataType::rdString;
    case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
    case REG_DWORD: return TRegDataType::rdInteger;
    case REG_BINARY: return TRegDataType::rdBinary;
    // Other types, such as REG_MULTI_SZ, give the same answer as an absent value; ValueExists
    // tells the two apart.
    default: return TRegDataType::rdUnknown;
    }
}

int TRegistry::GetDataSize(WideStringView AName) const
{
    DWORD type, size;
    return QueryInfo(FCurrentKey, AName, type, size) ? static_cast<int>(size) : -1;
}

// Reads a whole value as raw bytes. Only ERROR_MORE_DATA, meaning the value outgrew the buffer,
// leads to another attempt; other errors, or four attempts without luck, end in the exception.
static std::vector<BYTE> QueryData(void* AKey, WideStringView AName, DWORD& AType)
{
    const WideString name(AName);
    // The value may change between the size query and the read: retry.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        if (RegQueryValueExW(K(AKey), WinStr(name), nullptr, &AType, nullptr, &size) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(size);
        const LONG rc = RegQueryValueExW(K(AKey), WinStr(name), nullptr, &AType, data.data(), &size);
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) break;
        // The second query stored the real byte count in size, which is smaller than the buffer if
        // the value shrank in between.
        data.resize(size);
        return data;
    }
    throw ERegistryException(u"Failed to get data for '" + WideString(AName) + u"'");
}

WideString TRegistry::ReadString(WideStringView AName) const
{
    DWORD type, size;
    if (!QueryInfo(FCurrentKey, AName, type, size)) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException(u"Invalid data type for '" + WideString(AName) + u"'");
    const std::vector<BYTE> data = QueryData(FCurrentKey, AName, type);
    // The stored text need not end in a zero; an odd last byte is dropped.
    WideString text(data.size() / 2, u'\0');
    // Joins each pair of bytes low byte first: 0x41, 0x00 becomes "A".
    for (size_t i = 0; i < text.size(); ++i) text[i] = WideChar(data[2 * i] | (data[2 * i + 1] << 8));
    // Text ends at the first zero, which removes the stored terminator and whatever follows it.
    // Variables such as %TEMP% in an expandable string are returned unexpanded.
    const size_t zero = text.find(u'\0');
    if (zero != WideString::npos) text.resize(zero);
    return text;
}

std::int32_t TRegistry::ReadInteger(WideStringView AName) const
{
    DWORD type, size;
    if (!QueryInfo(FCurrentKey, AName, type, size) || type != REG_DWORD || size != 4)
        throw ERegistryException(u"Invalid data type for '" + WideString(AName) + u"'");
    const std::vector<BYTE> data = QueryData(FCurrentKey, AName, type);
    // Tested again because the value may have been replaced since QueryInfo looked; the line below
    // indexes four bytes.
    if (data.size() != 4) throw ERegistryException(u"Invalid data type for '" + WideString(AName) + u"'");
    // The low byte comes first, so FE FF FF FF reads as -2. The top byte is made unsigned before
    // its shift, since from 0x80 on it would reach the sign bit of an int.
    return static_cast<std::int32_t>(data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t(data[3]) << 24));
}

int TRegistry::ReadBinaryData(WideStringView AName, void* ABuffer, int ABufSize) const
{
    DWORD type, size;
    if (!QueryInfo(FCurrentKey, AName, type, size) || (type != REG_BINARY && type != REG_NONE))
        throw ERegistryException(u"Invalid data type for '" + WideString(AName) + u"'");
    const std::vector<BYTE> data = QueryData(FCurrentKey, AName, type);
    // The sign is tested first, as the cast would turn -1 into a huge size that lets everything
    // through.
    if (ABufSize < 0 || data.size() > static_cast<size_t>(ABufSize))
        throw ERegistryException(u"Buffer too small for '" + WideString(AName) + u"'");
    std::copy(data.begin(), data.end(), static_cast<BYTE*>(ABuffer));
    return static_cast<int>(data.size());
}

static void EnumNames(void* AKey, TStringList& AList, bool AValues)
{
    // Cleared before the key test, so the list comes back empty when no key is open.
    AList.Clear();
    if (!AKey) return;
    std::vector<wchar_t> buf(16384 + 1);
    for (DWORD i = 0;; ++i) {
        // The length goes in as the buffer's capacity in characters and comes back as the name's
        // length, so it must be set anew for each name.
        DWORD len = static_cast<DWORD>(buf.size());
        const LONG rc = AValues ? RegEnumValueW(K(AKey), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr)
                                : RegEnumKeyExW(K(AKey), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
        // The usual way out is ERROR_NO_MORE_ITEMS, but any other error ends the list as well.
        if (rc != ERROR_SUCCESS) break;
        AList.Add(FromWin(buf.data(), len));
    }
}

void TRegistry::GetValueNames(TStringList& AList) const { EnumNames(FCurrentKey, AList, true); }
void TRegistry::GetKeyNames(TStringList& AList) const { EnumNames(FCurrentKey, AList, false); }

bool TRegistry::DeleteValue(WideStringView AName)
{
    return FCurrentKey && RegDeleteValueW(K(FCurrentKey), WinStr(WideString(AName))) == ERROR_SUCCESS;
}

static void PutData(void* AKey, WideStringView AName, DWORD AType, const void* AData, size_t ASize)
{
    // A missing current key is turned into an error code, so that it throws the same exception as
    // a refused write.
    const LONG rc = AKey ? RegSetValueExW(K(AKey), WinStr(WideString(AName)), 0, AType,
                                          static_cast<const BYTE*>(AData), static_cast<DWORD>(ASize))
                         : ERROR_INVALID_HANDLE;
    if (rc != ERROR_SUCCESS)
        throw ERegistryException(u"Failed to set data for '" + WideString(AName) + u"'");
}

void TRegistry::WriteString(WideStringView AName, WideStringView AValue)
{
    const WideString v(AValue);
    // The size is in bytes and includes the terminating zero: "ab" takes (2 + 1) * 2 = 6.
    PutData(FCurrentKey, AName, REG_SZ, v.c_str(), (v.size() + 1) * 2);
}

void TRegistry::WriteExpandString(WideStringView AName, WideStringView AValue)
{
    const WideString v(AValue);
    PutData(FCurrentKey, AName, REG_EXPAND_SZ, v.c_str(), (v.size() + 1) * 2);
}

void TRegistry::WriteInteger(WideStringView AName, std::int32_t AValue)
{
    const DWORD v = static_cast<DWORD>(AValue);
    PutData(FCurrentKey, AName, REG_DWORD, &v, sizeof v);
}

void TRegistry::WriteBinaryData(WideStringView AName, const void* ABuffer, int ABufSize)
{
    // A negative size is written as an empty value.
    PutData(FCurrentKey, AName, REG_BINARY, ABuffer, static_cast<size_t>(ABufSize < 0 ? 0 : ABufSize));
}
