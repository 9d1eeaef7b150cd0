#pragma once
// Words drawn into images with the interface's face (Comic Neue answers "Comic Sans MS").

#include <string>
#include "tools/assetgen/Image.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

class Lettering
{
public:
    // Opens the face that fontconfig gives for the pattern (e.g. "Comic Neue:bold"), or exits.
    explicit Lettering(const std::string& pattern);
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    // Width in pixels of text at the given pixel height.
    float Measure(const std::string& text, int pixelHeight);
    // Draws text with its baseline starting at (x, baseline), in colour c.
    void Draw(Image& image, const std::string& text, float x, float baseline, int pixelHeight, Colour c);
    // Draws text centred on x.
    void DrawCentred(Image& image, const std::string& text, float x, float baseline, int pixelHeight, Colour c);

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};
