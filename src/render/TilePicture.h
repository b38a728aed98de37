#pragma once

// The pictures of the web map's tiles: drawn by MapRenderer, enlarged at the zooms finer than one
// block per pixel, and encoded as palette PNG files.

#include "render/MapRenderer.h"
#include "render/MapView.h"
#include "render/TileGeometry.h"

#include "render/Picture.h"

#include <string>

/**
 * The picture MapRenderer draws for a tile whose problem() is empty: for zoom <= 0 the tile itself,
 * which is the `biomemap render` picture of the same blocks at the same scale; for zoom > 0 its
 * blocks at one pixel each, which tileMagnification() then enlarges.
 */
MapView tileSourceView(const TileAddress& a_Tile);

/** The side in pixels of the square that one block covers at a_Zoom: 1 for zoom <= 0. */
int tileMagnification(int a_Zoom);

/**
 * The tile's picture in a_Palette, drawn with the first generator; null when
 * out of memory.
 */
Picture renderTile(const TileAddress& a_Tile, GeneratorList& a_Generators,
                   BiomePalette a_Palette = BiomePalette::Classic);

/** The tile picture as a PNG file's bytes. */
std::string encodeTilePng(const Picture& a_Picture);

/**
 * The tile PNG file a_ClassicPng (encodeTilePng() of a classic tile) as encodeTilePng() gives it for
 * the same tile in a_Palette, byte for byte, without drawing it again: a palette file keeps its
 * colours in order of first appearance, and each palette is a one-to-one recolouring of the classic
 * one, so only the colour chunk differs. Empty when a_ClassicPng is not such a file.
 */
std::string repaintTilePng(const std::string& a_ClassicPng, BiomePalette a_Palette);
