#pragma once

// The pictures of the web map's tiles: drawn by MapRenderer, enlarged at the zooms finer than one
// block per pixel, and encoded as palette PNG files.

#include "render/MapRenderer.h"
#include "render/MapView.h"
#include "render/TileGeometry.h"

#include <QByteArray>
#include <QImage>

/**
 * The picture MapRenderer draws for a tile whose problem() is empty: for zoom <= 0 the tile itself,
 * which is the `biomemap render` picture of the same blocks at the same scale; for zoom > 0 its
 * blocks at one pixel each, which tileMagnification() then enlarges.
 */
MapView tileSourceView(const TileAddress& a_Tile);

/** The side in pixels of the square that one block covers at a_Zoom: 1 for zoom <= 0. */
int tileMagnification(int a_Zoom);

/** The tile's picture in QImage::Format_RGB32, drawn with the first generator; null when out of memory. */
QImage renderTile(const TileAddress& a_Tile, GeneratorList& a_Generators);

/** The tile picture as a PNG file's bytes. */
QByteArray encodeTilePng(const QImage& a_Picture);
