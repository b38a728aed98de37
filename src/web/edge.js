// The edge of the world: block coordinates are 32-bit integers, so there are no blocks beyond them.
// The biome layers ask for no tile there; this layer draws the area hatched and says what it is.

import { TileSize } from './tiles.js';
import { IntMax, IntMin } from './viewurl.js';

const L = window.L;

/** The blocks that exist, as the map's bounds: latitude is Z, longitude is X. */
export const WorldBounds = L.latLngBounds([IntMin, IntMin], [IntMax + 1, IntMax + 1]);

/** True when block (x, z) lies within the world. */
export function isInWorld(x, z) {
    return x >= IntMin && x <= IntMax && z >= IntMin && z <= IntMax;
}

const HatchSpacing = 12;

/**
 * Canvas tiles that are hatched beyond the world's edge, with a label, and empty within it. The
 * edge falls on tile boundaries at every zoom, so a tile is either all inside or all outside.
 */
export const EdgeLayer = L.GridLayer.extend({
    options: {
        tileSize: TileSize,
        className: 'edge-layer',
        pane: 'overlayPane',
    },

    createTile(coords) {
        const blocks = TileSize * 2 ** -coords.z;
        const tileBounds = L.latLngBounds([coords.y * blocks, coords.x * blocks], [(coords.y + 1) * blocks, (coords.x + 1) * blocks]);
        if (WorldBounds.overlaps(tileBounds)) {
            return L.DomUtil.create('div');
        }
        const tile = L.DomUtil.create('canvas', 'edge-tile');
        tile.width = TileSize;
        tile.height = TileSize;
        const context = tile.getContext('2d');
        context.fillStyle = '#2b2b2b';
        context.fillRect(0, 0, TileSize, TileSize);
        context.strokeStyle = '#5a5a5a';
        context.lineWidth = 2;
        // Lines of x + y = constant in world pixels, so that they run on from tile to tile.
        const offset = (((coords.x + coords.y) * TileSize) % HatchSpacing + HatchSpacing) % HatchSpacing;
        context.beginPath();
        for (let c = -offset; c < 2 * TileSize; c += HatchSpacing) {
            context.moveTo(c, 0);
            context.lineTo(c - TileSize, TileSize);
        }
        context.stroke();
        context.fillStyle = '#2b2b2b';
        context.fillRect(TileSize / 2 - 70, TileSize / 2 - 13, 140, 26);
        context.fillStyle = '#d0d0d0';
        context.font = '600 13px system-ui, sans-serif';
        context.textAlign = 'center';
        context.textBaseline = 'middle';
        context.fillText('Edge of the world', TileSize / 2, TileSize / 2);
        return tile;
    },
});
