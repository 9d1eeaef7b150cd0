#pragma once
// The interface skin: one 512 × 512 sheet holding every element rectangle the GUI toolkit reads.

#include "tools/assetgen/Image.h"

class SkinPainter
{
public:
    // The whole sheet; everything outside the element rectangles is transparent.
    static Image Skin();

private:
    static void MenuButton(Image& image);
    static void CommandCells(Image& image);
    static void Toggles(Image& image);
    static void TextBoxes(Image& image);
    static void ScrollBar(Image& image);

    // A command face: a rounded plate inside the 80 × 80 cell at (x, y), 4 px clear all round, with a dark
    // band across it where the label is drawn.
    static void Plate(Image& image, float x, float y, Colour base);
    // Shrinks an icon drawn for a whole cell into the strip of the cell at (x, y) under its label.
    static void PlaceIcon(Image& image, const Image& icon, float x, float y);
    // A command highlight: a glowing ring with a transparent centre.
    static void GlowRing(Image& image, float x, float y, float w, float h);

    static void TowerIcon(Image& image, float x, float y);
    static void MoveIcon(Image& image, float x, float y);
    static void ChildIcon(Image& image, float x, float y, int grade);
    static void SnowflakeIcon(Image& image, float x, float y);
    static void BattlementIcon(Image& image, float x, float y);
    static void FistIcon(Image& image, float x, float y);
};
