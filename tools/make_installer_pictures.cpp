// make_installer_pictures - draws the installer's own pictures and writes
// them as PNG files into a folder: the banner under the wizard's top bar,
// the pictures of the welcome, installation and final pages (for a good
// and for a failed installation), the two small pictures beside the
// progress and the final text, and the message box's question and warning
// pictures. The build puts them into the form texts.
//
//     make_installer_pictures OUTPUT_FOLDER
//
// Shapes are filled with 4 x 4 samples a pixel, so edges come out smooth;
// the PNG files are written uncompressed (stored deflate blocks), which
// needs no library and keeps the pictures small enough at these sizes.
//
// [SECTION] Pixels
// [SECTION] PNG
// [SECTION] Shapes
// [SECTION] Pictures

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- [SECTION] Pixels

struct TRgba {
    double r, g, b, a; // 0 to 1, not premultiplied
};

TRgba Hex(std::uint32_t AArgb, double AAlpha = 1.0)
{
    return {((AArgb >> 16) & 255) / 255.0, ((AArgb >> 8) & 255) / 255.0, (AArgb & 255) / 255.0, AAlpha};
}

TRgba Mix(const TRgba& A, const TRgba& B, double T)
{
    T = std::clamp(T, 0.0, 1.0);
    return {A.r + (B.r - A.r) * T, A.g + (B.g - A.g) * T, A.b + (B.b - A.b) * T, A.a + (B.a - A.a) * T};
}

class TPicture {
public:
    TPicture(int W, int H) : Width(W), Height(H), Pixels(size_t(W) * H, TRgba{0, 0, 0, 0}) {}

    // Paints AColour(x, y) where AInside(x, y) holds, weighted by the share
    // of the pixel's 16 samples inside.
    void Fill(const std::function<bool(double, double)>& AInside, const std::function<TRgba(double, double)>& AColour)
    {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) hits += AInside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                if (hits) Over(x, y, AColour(x + 0.5, y + 0.5), hits / 16.0);
            }
    }
    void Fill(const std::function<bool(double, double)>& AInside, const TRgba& AColour)
    {
        Fill(AInside, [AColour](double, double) { return AColour; });
    }

    void Over(int X, int Y, TRgba C, double ACoverage)
    {
        TRgba& d = Pixels[size_t(Y) * Width + X];
        const double a = C.a * ACoverage;
        const double out = a + d.a * (1 - a);
        if (out <= 0) return;
        d.r = (C.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (C.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (C.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }

    bool SavePng(const std::string& AFile) const;

    int Width, Height;
    std::vector<TRgba> Pixels;
};

// ---------------------------------------------------------------- [SECTION] PNG

std::uint32_t Crc(const std::uint8_t* AData, size_t ASize, std::uint32_t ACrc = 0)
{
    static std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = ACrc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < ASize; ++i) c = table[(c ^ AData[i]) & 255] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Put32(std::vector<std::uint8_t>& AOut, std::uint32_t V)
{
    for (int s = 24; s >= 0; s -= 8) AOut.push_back(std::uint8_t(V >> s));
}

void Chunk(std::vector<std::uint8_t>& AOut, const char* AType, const std::vector<std::uint8_t>& AData)
{
    Put32(AOut, std::uint32_t(AData.size()));
    std::vector<std::uint8_t> body(AType, AType + 4);
    body.insert(body.end(), AData.begin(), AData.end());
    AOut.insert(AOut.end(), body.begin(), body.end());
    Put32(AOut, Crc(body.data(), body.size()));
}

bool TPicture::SavePng(const std::string& AFile) const
{
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < Height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < Width; ++x) {
            const TRgba& p = Pixels[size_t(y) * Width + x];
            for (double v : {p.r, p.g, p.b, p.a}) raw.push_back(std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)));
        }
    }
    // zlib stream of stored blocks with the Adler-32 of the raw bytes.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || raw.empty();) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(std::uint8_t(n));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n));
        z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
        if (last) break;
    }
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t b : raw) {
        s1 = (s1 + b) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    Put32(z, (s2 << 16) | s1);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, std::uint32_t(Width));
    Put32(header, std::uint32_t(Height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    FILE* f = std::fopen(AFile.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------- [SECTION] Shapes

using TShape = std::function<bool(double, double)>;

TShape Ellipse(double Cx, double Cy, double Rx, double Ry)
{
    return [=](double x, double y) { return (x - Cx) * (x - Cx) / (Rx * Rx) + (y - Cy) * (y - Cy) / (Ry * Ry) <= 1; };
}

TShape Rect(double L, double T, double R, double B)
{
    return [=](double x, double y) { return x >= L && x < R && y >= T && y < B; };
}

TShape RoundRect(double L, double T, double R, double B, double Rad)
{
    return [=](double x, double y) {
        if (x < L || x >= R || y < T || y >= B) return false;
        const double cx = std::clamp(x, L + Rad, R - Rad), cy = std::clamp(y, T + Rad, B - Rad);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= Rad * Rad;
    };
}

// A polygon by the even-odd rule.
TShape Polygon(std::vector<std::pair<double, double>> APoints)
{
    return [P = std::move(APoints)](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = P.size() - 1; i < P.size(); j = i++)
            if ((P[i].second > y) != (P[j].second > y)
                && x < (P[j].first - P[i].first) * (y - P[i].second) / (P[j].second - P[i].second) + P[i].first)
                in = !in;
        return in;
    };
}

// A thick line from (X1,Y1) to (X2,Y2) with round ends.
TShape Stroke(double X1, double Y1, double X2, double Y2, double AWidth)
{
    return [=](double x, double y) {
        const double dx = X2 - X1, dy = Y2 - Y1;
        const double t = std::clamp(((x - X1) * dx + (y - Y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double px = X1 + t * dx - x, py = Y1 + t * dy - y;
        return px * px + py * py <= AWidth * AWidth / 4;
    };
}

TShape Minus(TShape A, TShape B)
{
    return [=](double x, double y) { return A(x, y) && !B(x, y); };
}

// A vertical gradient from ATop at AY0 to ABottom at AY1.
std::function<TRgba(double, double)> Vertical(TRgba ATop, TRgba ABottom, double AY0, double AY1)
{
    return [=](double, double y) { return Mix(ATop, ABottom, (y - AY0) / (AY1 - AY0)); };
}

std::function<TRgba(double, double)> Horizontal(TRgba ALeft, TRgba ARight, double AX0, double AX1)
{
    return [=](double x, double) { return Mix(ALeft, ARight, (x - AX0) / (AX1 - AX0)); };
}

// ---------------------------------------------------------------- [SECTION] Pictures

const TRgba kBlueDark = Hex(0x1B4F8A), kBlue = Hex(0x2F78C4), kBlueLight = Hex(0x8FC1EE);
const TRgba kWhite = Hex(0xFFFFFF), kGreen = Hex(0x2E9E4F), kAmber = Hex(0xE8A317), kRed = Hex(0xC0392B);

// A database drum: three stacked discs, lit from the left.
void Drum(TPicture& P, double Cx, double Top, double Rx, double Layer, int ALayers)
{
    const double ry = Rx * 0.32;
    const double bottom = Top + Layer * ALayers;
    P.Fill(Rect(Cx - Rx, Top, Cx + Rx, bottom), Horizontal(kBlue, kBlueDark, Cx - Rx, Cx + Rx));
    P.Fill(Ellipse(Cx, bottom, Rx, ry), Horizontal(kBlue, kBlueDark, Cx - Rx, Cx + Rx));
    for (int i = 1; i < ALayers; ++i) {
        const double y = Top + Layer * i;
        P.Fill(Minus(Ellipse(Cx, y, Rx, ry), Rect(Cx - Rx, 0, Cx + Rx, y)), Hex(0x9CC9F2, 0.55));
        P.Fill(Minus(Ellipse(Cx, y + 1.5, Rx, ry), Rect(Cx - Rx, 0, Cx + Rx, y + 1.5)),
               Horizontal(kBlue, kBlueDark, Cx - Rx, Cx + Rx));
    }
    P.Fill(Ellipse(Cx, Top, Rx, ry), Horizontal(kBlueLight, Hex(0x5C9BD9), Cx - Rx, Cx + Rx));
    P.Fill(Ellipse(Cx - Rx * 0.25, Top - ry * 0.15, Rx * 0.45, ry * 0.35), Hex(0xFFFFFF, 0.35));
}

TPicture Banner()
{
    TPicture P(559, 56);
    P.Fill(Rect(0, 0, 559, 56), Horizontal(Hex(0x123A68), Hex(0x2F86C9), 0, 559));
    // A floor of tiles running off to the right, fading in.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 16; ++col) {
            const double x = 300 + col * 17 + (row % 2) * 8, y = 4 + row * 13;
            P.Fill(RoundRect(x, y, x + 15, y + 11, 2), Hex(0xFFFFFF, 0.05 + 0.16 * (x - 300) / 270));
        }
    P.Fill(Rect(0, 52, 559, 56), Horizontal(Hex(0x63B3F0, 0.9), Hex(0xE8F4FF, 0.9), 0, 559));
    Drum(P, 30, 12, 14, 9, 3);
    return P;
}

// A page picture: the drum with a badge.
TPicture PagePicture(int AKind)
{
    TPicture P(96, 140);
    P.Fill(RoundRect(4, 4, 92, 136, 10), Vertical(Hex(0xFFFFFF), Hex(0xD9E6F3), 4, 136));
    Drum(P, 48, 34, 26, 18, 4);
    const double cx = 66, cy = 106, r = 17;
    if (AKind == 0) { // welcome: a star of light
        P.Fill(Ellipse(cx, cy, r, r), kAmber);
        P.Fill(Polygon({{cx, cy - 11}, {cx + 3, cy - 3}, {cx + 11, cy - 3}, {cx + 5, cy + 2}, {cx + 7, cy + 10},
                        {cx, cy + 5}, {cx - 7, cy + 10}, {cx - 5, cy + 2}, {cx - 11, cy - 3}, {cx - 3, cy - 3}}),
               kWhite);
    } else if (AKind == 1) { // installing: an arrow into the drum
        P.Fill(Ellipse(cx, cy, r, r), kBlue);
        P.Fill(Rect(cx - 3.5, cy - 11, cx + 3.5, cy + 1), kWhite);
        P.Fill(Polygon({{cx - 10, cy}, {cx + 10, cy}, {cx, cy + 11}}), kWhite);
    } else if (AKind == 2) { // finished: a check mark
        P.Fill(Ellipse(cx, cy, r, r), kGreen);
        P.Fill(Stroke(cx - 8, cy + 1, cx - 2, cy + 7, 4.5), kWhite);
        P.Fill(Stroke(cx - 2, cy + 7, cx + 9, cy - 6, 4.5), kWhite);
    } else { // failed: a cross
        P.Fill(Ellipse(cx, cy, r, r), kRed);
        P.Fill(Stroke(cx - 7, cy - 7, cx + 7, cy + 7, 4.5), kWhite);
        P.Fill(Stroke(cx - 7, cy + 7, cx + 7, cy - 7, 4.5), kWhite);
    }
    return P;
}

// A small hard disk for the free-space line.
TPicture Disk()
{
    TPicture P(32, 32);
    P.Fill(RoundRect(2, 9, 30, 25, 3), Vertical(Hex(0xC9D3DD), Hex(0x7E8C9A), 9, 25));
    P.Fill(Rect(4, 19, 28, 20), Hex(0x5A6773, 0.8));
    P.Fill(Ellipse(24, 22, 1.6, 1.6), kGreen);
    return P;
}

// A small ribbon for the final text.
TPicture Ribbon()
{
    TPicture P(32, 32);
    P.Fill(Polygon({{9, 16}, {15, 18}, {12, 31}, {9, 27}, {5, 29}}), Hex(0xC0392B));
    P.Fill(Polygon({{23, 16}, {17, 18}, {20, 31}, {23, 27}, {27, 29}}), Hex(0xA93226));
    P.Fill(Ellipse(16, 12, 10, 10), Vertical(Hex(0xF7D154), Hex(0xD4A017), 2, 22));
    P.Fill(Ellipse(16, 12, 6.5, 6.5), Hex(0xFFF3C4, 0.7));
    return P;
}

TPicture Question()
{
    TPicture P(32, 32);
    P.Fill(Ellipse(16, 16, 15, 15), Vertical(Hex(0x5DA3E6), Hex(0x1F5FA8), 1, 31));
    // The bow: a ring without its lower left quarter, ending at the neck.
    const TShape ring = Minus(Ellipse(16, 11.5, 6.5, 6.5), Ellipse(16, 11.5, 3.2, 3.2));
    P.Fill(Minus(ring, Rect(0, 11.5, 16, 32)), kWhite);
    P.Fill(Rect(14.4, 15, 17.6, 20.5), kWhite);
    P.Fill(Ellipse(16, 24.5, 2.2, 2.2), kWhite);
    return P;
}

TPicture Warning()
{
    TPicture P(32, 32);
    P.Fill(Polygon({{16, 2}, {31, 29}, {1, 29}}), Vertical(Hex(0xFFD24D), Hex(0xE8A317), 2, 29));
    P.Fill(Polygon({{14.4, 11}, {17.6, 11}, {17, 21}, {15, 21}}), Hex(0x3A2A00));
    P.Fill(Ellipse(16, 24.7, 1.8, 1.8), Hex(0x3A2A00));
    return P;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_installer_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::pair<const char*, TPicture> pictures[] = {
        {"banner.png", Banner()},         {"welcome.png", PagePicture(0)}, {"installation.png", PagePicture(1)},
        {"finished.png", PagePicture(2)}, {"failed.png", PagePicture(3)},  {"disk.png", Disk()},
        {"ribbon.png", Ribbon()},
        {"question.png", Question()},     {"warning.png", Warning()},
    };
    for (const auto& [name, picture] : pictures) {
        if (!picture.SavePng(folder + name)) {
            std::fprintf(stderr, "make_installer_pictures: cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
