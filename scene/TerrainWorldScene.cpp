#include "scene/TerrainWorldScene.h"

#include "scene/Terrain.h"

u32 TerrainWorldScene::CellsPerSide()
{
    return Terrain::Exists() ? Terrain::Instance()->nCellsPerSide : 0;
}

// FlipIndexChecked maps every row outside the grid to mesh row 0, which would paint the grid's last row.
void TerrainWorldScene::PaintCell(u32 x, u32 y, u32 colour)
{
    if (!Terrain::Exists())
        return;
    Terrain* terrain = Terrain::Instance();
    if (y >= terrain->nCellsPerSide)
        return;
    terrain->SetCellColour(int(x), terrain->FlipIndexChecked(int(y)), colour);
}

Object3D* TerrainWorldScene::CreateMapObject(u32, u32, int)
{
    return nullptr;
}

Object3D* TerrainWorldScene::CreateFlag(u32, u32, int)
{
    return nullptr;
}

void TerrainWorldScene::DeleteFlag(Object3D*)
{
}
