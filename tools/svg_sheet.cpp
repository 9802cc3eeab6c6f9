// Rasterises the game's SVG art exactly as the game loads it (SDL_image's built-in rasteriser) and
// lays the results on one PNG, so that hand-written art can be reviewed without running the game.
// PNG files (screenshots) may be laid on the same sheet, scaled down to the cell.
//
//   tidalo_svg_sheet OUT.png CELL [--bg RRGGBB] [--cols N] FILE.svg...
//       a contact sheet: every file fitted into a CELL×CELL square, in the order given
//   tidalo_svg_sheet --single OUT.png WIDTH HEIGHT FILE.svg
//       one file at exactly the pixel size the game would ask for
//
// A file that is missing or does not parse is drawn as a magenta square and named on stderr.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool isPng(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

// SVGs are rasterised at the asked size; PNGs (screenshots) are read as they are and scaled when
// they are blitted.
SDL_Surface* loadSvg(const std::string& path, int width, int height) {
    SDL_RWops* src = SDL_RWFromFile(path.c_str(), "rb");
    if (!src) return nullptr;
    SDL_Surface* image = isPng(path) ? IMG_LoadPNG_RW(src) : IMG_LoadSizedSVG_RW(src, width, height);
    SDL_RWclose(src);
    if (!image) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(image);
    return rgba;
}

// The file's own size in pixels (its width and height attributes or view box).
bool naturalSize(const std::string& path, int& width, int& height) {
    SDL_Surface* s = loadSvg(path, 0, 0);
    if (!s) return false;
    width = s->w;
    height = s->h;
    SDL_FreeSurface(s);
    return width > 0 && height > 0;
}

void fillMagenta(SDL_Surface* target, SDL_Rect r) {
    SDL_FillRect(target, &r, SDL_MapRGBA(target->format, 255, 0, 255, 255));
}

int usage() {
    std::fprintf(stderr, "usage: tidalo_svg_sheet OUT.png CELL [--bg RRGGBB] [--cols N] FILE.svg...\n"
                         "       tidalo_svg_sheet --single OUT.png WIDTH HEIGHT FILE.svg\n");
    return 2;
}

int single(int argc, char** argv) {
    if (argc != 6) return usage();
    const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    if (w <= 0 || h <= 0) return usage();
    SDL_Surface* s = loadSvg(argv[5], w, h);
    if (!s) {
        std::fprintf(stderr, "cannot rasterise %s: %s\n", argv[5], SDL_GetError());
        return 1;
    }
    const int rc = IMG_SavePNG(s, argv[2]) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "cannot write %s: %s\n", argv[2], SDL_GetError());
    SDL_FreeSurface(s);
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--single") return single(argc, argv);
    if (argc < 4) return usage();
    const std::string out = argv[1];
    const int cell = std::atoi(argv[2]);
    if (cell <= 0) return usage();
    unsigned bg = 0x2BA7C9;
    int cols = 0;
    std::vector<std::string> files;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--bg" && i + 1 < argc)
            bg = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 16));
        else if (a == "--cols" && i + 1 < argc)
            cols = std::atoi(argv[++i]);
        else
            files.push_back(a);
    }
    if (files.empty()) return usage();
    const int n = static_cast<int>(files.size());
    if (cols <= 0) cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + cols - 1) / cols;
    const int pad = 8;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(
        0, cols * (cell + pad) + pad, rows * (cell + pad) + pad, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) {
        std::fprintf(stderr, "cannot make the sheet: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(sheet, nullptr,
                 SDL_MapRGBA(sheet->format, (bg >> 16) & 255, (bg >> 8) & 255, bg & 255, 255));
    int failures = 0;
    for (int i = 0; i < n; ++i) {
        const SDL_Rect slot{pad + (i % cols) * (cell + pad), pad + (i / cols) * (cell + pad), cell, cell};
        SDL_Rect frame = slot;
        SDL_FillRect(sheet, &frame,
                     SDL_MapRGBA(sheet->format, ((bg >> 16) & 255) * 9 / 10, ((bg >> 8) & 255) * 9 / 10,
                                 (bg & 255) * 9 / 10, 255));
        int w = 0, h = 0;
        SDL_Surface* s = nullptr;
        if (naturalSize(files[static_cast<size_t>(i)], w, h)) {
            const float scale = std::min(static_cast<float>(cell) / w, static_cast<float>(cell) / h);
            s = loadSvg(files[static_cast<size_t>(i)], std::max(1, static_cast<int>(w * scale)),
                        std::max(1, static_cast<int>(h * scale)));
        }
        if (!s) {
            std::fprintf(stderr, "cannot rasterise %s: %s\n", files[static_cast<size_t>(i)].c_str(),
                         SDL_GetError());
            fillMagenta(sheet, slot);
            ++failures;
            continue;
        }
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        const float fit =
            std::min(1.0f, std::min(static_cast<float>(cell) / s->w, static_cast<float>(cell) / s->h));
        const int dw = static_cast<int>(s->w * fit), dh = static_cast<int>(s->h * fit);
        SDL_Rect dst{slot.x + (cell - dw) / 2, slot.y + (cell - dh) / 2, dw, dh};
        SDL_BlitScaled(s, nullptr, sheet, &dst);
        SDL_FreeSurface(s);
    }
    const int rc = IMG_SavePNG(sheet, out.c_str()) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), SDL_GetError());
    SDL_FreeSurface(sheet);
    return rc || failures ? 1 : 0;
}
