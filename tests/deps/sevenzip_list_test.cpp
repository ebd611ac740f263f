// The dependency chain of the archive library: the project-built 7z.dll
// loads by full path, opens a password-protected 7z archive (headers
// encrypted) through its COM-style interfaces, and lists the items.

#include "framework/win.h"
#include "tests/support/test_support.h"

// The lean Windows headers leave out COM; 7-Zip's interfaces need it.
#include <ole2.h>
#include <oleauto.h>
#include <propidl.h>

#include <Common/MyInitGuid.h>
#include <7zip/Archive/IArchive.h>
#include <7zip/IPassword.h>
#include <7zip/PropID.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// CLSID of the 7z format handler in the library.
const GUID kClsid7z = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};
using CreateObjectFunc = HRESULT(WINAPI*)(const GUID*, const GUID*, void**);

// A reference-counted read stream over a Windows file handle. It owns the handle: the last Release
// deletes the object, and the destructor closes the file, so it must be created with new and the
// handle must not be closed elsewhere.
class TFileInStream final : public IInStream {
public:
    explicit TFileInStream(HANDLE AFile) : FFile(AFile) {}
    ~TFileInStream() { CloseHandle(FFile); }

    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        // IInStream derives from the other two interfaces, so one pointer serves all three.
        if (iid == IID_IUnknown || iid == IID_ISequentialInStream || iid == IID_IInStream) {
            *out = static_cast<IInStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++FRefs; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG n = --FRefs;
        if (n == 0) delete this;
        return n;
    }
    Z7_COM7F_IMF(Read(void* data, UInt32 size, UInt32* processed)) override
    {
        DWORD n = 0;
        const BOOL ok = ReadFile(FFile, data, size, &n, nullptr);
        // The count pointer may be null. At the end of the file ReadFile succeeds with zero bytes,
        // so the reader sees S_OK with a count of 0 and not an error.
        if (processed) *processed = n;
        return ok ? S_OK : E_FAIL;
    }
    Z7_COM7F_IMF(Seek(Int64 offset, UInt32 origin, UInt64* newPosition)) override
    {
        LARGE_INTEGER d, r;
        d.QuadPart = offset;
        // The origin goes through unchanged because the stream values for start, current and end
        // (0, 1, 2) equal FILE_BEGIN, FILE_CURRENT and FILE_END.
        if (!SetFilePointerEx(FFile, d, &r, origin)) return E_FAIL;
        if (newPosition) *newPosition = static_cast<UInt64>(r.QuadPart);
        return S_OK;
    }

private:
    HANDLE FFile;
    // Starts at 1 for the reference that the creator holds and must release.
    ULONG FRefs = 1;
};

// Answers the library's calls while an archive opens and supplies the password on request. It has
// two interface bases with separate pointers, so QueryInterface must cast to the one asked for;
// IUnknown goes through IArchiveOpenCallback each time, which keeps the object's identity the
// same.
class TOpenCallback final : public IArchiveOpenCallback, public ICryptoGetTextPassword {
public:
    explicit TOpenCallback(std::wstring APassword) : FPassword(std::move(APassword)) {}

    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IArchiveOpenCallback) {
            *out = static_cast<IArchiveOpenCallback*>(this);
        } else if (iid == IID_ICryptoGetTextPassword) {
            *out = static_cast<ICryptoGetTextPassword*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++FRefs; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG n = --FRefs;
        if (n == 0) delete this;
        return n;
    }
    Z7_COM7F_IMF(SetTotal(const UInt64*, const UInt64*)) override { return S_OK; }
    Z7_COM7F_IMF(SetCompleted(const UInt64*, const UInt64*)) override { return S_OK; }
    Z7_COM7F_IMF(CryptoGetTextPassword(BSTR* password)) override
    {
        // Counted so that a test can tell whether the password was needed at all.
        ++PasswordRequests;
        *password = SysAllocString(FPassword.c_str());
        // The string passes to the caller, who frees it. SysAllocString gives null when memory
        // runs out.
        return *password ? S_OK : E_OUTOFMEMORY;
    }

    int PasswordRequests = 0;

private:
    std::wstring FPassword;
    ULONG FRefs = 1;
};

class SevenZipLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        const WideString dll = TestProgramFolder() + u"7z.dll";
        // With this flag and a full path, Windows looks for the DLL's own dependencies in the
        // DLL's folder first, not in the program's.
        FLibrary = LoadLibraryExW(WinStr(dll), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(FLibrary, nullptr) << "7z.dll beside the test program";
        FCreate = reinterpret_cast<CreateObjectFunc>(reinterpret_cast<void*>(GetProcAddress(FLibrary, "CreateObject")));
        ASSERT_NE(FCreate, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, hence the null check. Interface
        // pointers must be released before this point, as their code lives in the library.
        if (FLibrary) FreeLibrary(FLibrary);
    }

    // Opens the fixture archive; returns the archive or nullptr.
    IInArchive* Open(const std::wstring& APassword, TOpenCallback** ACallback = nullptr)
    {
        // On success the caller owns the archive and must release it. A caller that passes
        // ACallback also owns a reference to the callback once the archive file has been opened,
        // even if the archive itself is then refused.
        IInArchive* archive = nullptr;
        if (FCreate(&kClsid7z, &IID_IInArchive, reinterpret_cast<void**>(&archive)) != S_OK) return nullptr;
        const WideString path = TestProgramFolder() + u"fixture.7z";
        HANDLE file = CreateFileW(WinStr(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            archive->Release();
            return nullptr;
        }
        auto* stream = new TFileInStream(file);
        auto* callback = new TOpenCallback(APassword);
        // Limits the search for the archive's start to the first 1048576 bytes.
        const UInt64 maxCheck = 1 << 20;
        const HRESULT hr = archive->Open(stream, &maxCheck, callback);
        // Gives up only the creator's reference. The file closes when the last holder of the
        // stream lets go.
        stream->Release();
        if (ACallback) *ACallback = callback;
        else callback->Release();
        // Compared with S_OK and not tested with SUCCEEDED, because S_FALSE, the answer for a file
        // that is not opened as an archive, also counts as success there.
        if (hr != S_OK) {
            archive->Release();
            return nullptr;
        }
        return archive;
    }

    HMODULE FLibrary = nullptr;
    CreateObjectFunc FCreate = nullptr;
};

} // namespace

TEST_F(SevenZipLibrary, ListsTheItemsOfAnEncryptedArchive)
{
    TOpenCallback* callback = nullptr;
    IInArchive* archive = Open(L"test-password", &callback);
    ASSERT_NE(archive, nullptr);
    // Checked before any item is listed, so the request can only have come from opening the
    // archive.
    EXPECT_GE(callback->PasswordRequests, 1) << "the headers are encrypted";
    callback->Release();

    UInt32 count = 0;
    ASSERT_EQ(archive->GetNumberOfItems(&count), S_OK);
    std::vector<std::string> items;
    for (UInt32 i = 0; i < count; ++i) {
        PROPVARIANT path;
        // An initialised PROPVARIANT is VT_EMPTY, so a property the handler does not fill in has a
        // defined type to test.
        PropVariantInit(&path);
        PROPVARIANT size;
        PropVariantInit(&size);
        ASSERT_EQ(archive->GetProperty(i, kpidPath, &path), S_OK);
        ASSERT_EQ(archive->GetProperty(i, kpidSize, &size), S_OK);
        // The type is checked first because bstrVal is one member of a union and means something
        // only for VT_BSTR.
        ASSERT_EQ(path.vt, VT_BSTR);
        std::string entry = WideToUtf8(FromWin(path.bstrVal));
        // A size is added only when the handler gives one as a 64-bit number: the 6-byte file
        // becomes data\a.txt:6, and the folder data becomes data:0.
        if (size.vt == VT_UI8) entry += ":" + std::to_string(size.uhVal.QuadPart);
        items.push_back(entry);
        PropVariantClear(&path);
        PropVariantClear(&size);
    }
    // Sorting frees the test from the archive's item order. A colon sorts before a backslash, so
    // data:0 comes ahead of data\a.txt:6.
    std::sort(items.begin(), items.end());
    const std::vector<std::string> expected = {"data:0", "data\\a.txt:6", "data\\sub:0", "data\\sub\\b.txt:11"};
    EXPECT_EQ(items, expected);
    archive->Close();
    archive->Release();
}

TEST_F(SevenZipLibrary, WrongPasswordDoesNotOpen)
{
    // No callback is asked for here, so Open releases it itself and nothing is left to free.
    EXPECT_EQ(Open(L"wrong"), nullptr);
}
