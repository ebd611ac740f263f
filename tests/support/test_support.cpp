/*
 * Gives tests a scratch folder that lasts as long as its object, and helpers to look into folders
 * and published properties. Folder paths leave here as UTF-16 text ending in a separator and are
 * turned back into filesystem paths for each file operation. The property helpers share one
 * recursive walk, which hands each float it reaches to a callback with its dotted path.
 */
#include "tests/support/test_support.h"

#include "framework/class_registry.h"
#include "framework/components.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include "framework/win.h"
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

static fs::path ToPath(WideStringView AText) { return fs::path(std::u16string(AText)); }

// The result ends in exactly one separator where the path had none or one: "/tmp/a" becomes
// "/tmp/a/", while the root "/" stays as it is.
static WideString FromPath(const fs::path& APath)
{
    WideString s = APath.u16string();
#ifdef _WIN32
    if (s.empty() || s.back() != u'\\') s.push_back(u'\\');
#else
    if (s.empty() || s.back() != u'/') s.push_back(u'/');
#endif
    return s;
}

WideString TestProgramFolder()
{
#ifdef _WIN32
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH * 4);
    return FromPath(fs::path(std::wstring(buf, n)).parent_path());
#else
    // The link leads to the running executable, so the result does not depend on the working
    // directory.
    return FromPath(fs::read_symlink("/proc/self/exe").parent_path());
#endif
}

TTempFolder::TTempFolder()
{
    // Shared by all objects of the process: two that draw the same random number still get
    // different names.
    static std::atomic<unsigned> counter{0};
    std::mt19937_64 rng(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path p = fs::temp_directory_path()
                         / ("dbinst-test-" + std::to_string(rng() % 1000000000) + "-" + std::to_string(counter++));
        std::error_code ec;
        // True only when the folder was newly made; a name already taken gives false and the next
        // attempt draws another, so the destructor never removes a folder that was there before.
        if (fs::create_directory(p, ec)) {
            FPath = FromPath(p);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TTempFolder::~TTempFolder()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(ToPath(FPath), ec);
}

void TTempFolder::WriteFile(WideStringView AName, const std::string& ABytes) const
{
    std::ofstream out(ToPath(File(AName)), std::ios::binary | std::ios::trunc);
    out.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
    if (!out) throw std::runtime_error("cannot write a test file");
}

std::string TTempFolder::ReadFile(WideStringView AName) const
{
    std::ifstream in(ToPath(File(AName)), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read a test file");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> TemporaryItemsBelow(WideStringView AFolder)
{
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(ToPath(AFolder))) {
        const std::string path = e.path().u8string();
        // The whole path is searched, so a file inside a folder "x.tmp" is listed too.
        if (path.find(".tmp") != std::string::npos || path.find(".~") != std::string::npos) found.push_back(path);
    }
    return found;
}

static void WalkFloats(TPersistent& AObject, const WideString& APath, int ADepth,
                       const std::function<void(TPersistent&, const TPropInfo&, const WideString&)>& AVisit)
{
    const TClassInfo* info = AObject.ClassInfo();
    // The root is depth 0, so objects down to depth 8 are visited; the bound also ends a walk
    // through objects that refer to each other.
    if (!info || ADepth > 8) return;
    for (const TPropInfo* p : info->Properties()) {
        if (p->Kind == TPropKind::pkFloat) {
            AVisit(AObject, *p, APath + p->Name);
        } else if (p->Kind == TPropKind::pkObject && p->SubObject && p->IsStored(AObject)) {
            // A sub-object the streams leave out (a brush's gradient while
            // the brush is solid) is not walked either.
            const TPropValue value = p->Get(AObject);
            auto object = std::get_if<TObject*>(&value);
            auto sub = object ? dynamic_cast<TPersistent*>(*object) : nullptr;
            // Collections are passed over, items included. The prefix grows by a name and a dot:
            // "A." and then the float "B" give "A.B".
            if (sub && !dynamic_cast<TCollection*>(sub)) WalkFloats(*sub, APath + p->Name + u".", ADepth + 1, AVisit);
        }
    }
}

void ForEachPublishedFloat(TPersistent& AObject,
                           const std::function<void(TPersistent&, const TPropInfo&, const WideString&)>& AVisit)
{
    WalkFloats(AObject, u"", 0, AVisit);
}

std::map<WideString, double> PublishedFloats(TPersistent& AObject)
{
    std::map<WideString, double> values;
    ForEachPublishedFloat(AObject, [&](TPersistent& AHolder, const TPropInfo& AProp, const WideString& APath) {
        // Read from the holder, not the root: the property belongs to the sub-object the walk has
        // reached.
        const TPropValue value = AProp.Get(AHolder);
        if (auto v = std::get_if<double>(&value)) values[APath] = *v;
    });
    return values;
}
