// The biome layer on the map, and its replacement when the world, the seed or the palette changes.

import { BiomeTileLayer, TilePixels } from './tiles.js';

const L = window.L;

/**
 * Holds the layer that the map shows. A new layer (another generation, seed or palette) loads above the
 * shown one and replaces it once its visible tiles have arrived, so the map never goes blank; a newer
 * request drops a replacement that is still loading.
 *
 * Events: 'tiledrawn' whenever a tile of either layer has been drawn, 'shown' ({layer}) whenever a
 * layer becomes the shown one.
 */
export const BiomeLayers = L.Evented.extend({
    includes: TilePixels,

    initialize(map, layerOptions) {
        this.map = map;
        this.layerOptions = layerOptions;
        this.shown = null;
        this.pending = null;
        this.highlight = null;
        this.outline = null;
        this.zIndex = 1;
        this.zooming = false;
        map.on('zoomstart', () => { this.zooming = true; });
        map.on('zoomend', () => { this.zooming = false; });
    },

    /** Starts showing the tiles at tileUrl(coords) instead of the current ones. */
    show(tileUrl) {
        if (this.pending) {
            this.map.removeLayer(this.pending);
        }
        const layer = new BiomeTileLayer({ ...this.layerOptions, tileUrl, zIndex: ++this.zIndex });
        layer.setHighlight(this.highlight);
        layer.setOutline(this.outline);
        this.pending = layer;
        layer.once('load', () => this.replaceWith(layer));
        layer.on('tileload', () => this.fire('tiledrawn'));
        layer.addTo(this.map);
    },

    replaceWith(layer) {
        if (this.pending !== layer) {
            return;
        }
        this.pending = null;
        if (this.shown) {
            this.map.removeLayer(this.shown);
        }
        this.shown = layer;
        this.fire('shown', { layer });
    },

    setHighlight(pixelValues) {
        this.highlight = pixelValues;
        for (const layer of [this.shown, this.pending]) {
            if (layer) {
                layer.setHighlight(pixelValues);
            }
        }
    },

    setOutline(pixelValue) {
        this.outline = pixelValue;
        for (const layer of [this.shown, this.pending]) {
            if (layer) {
                layer.setOutline(pixelValue);
            }
        }
    },

    /** The pixels of tile (x, y) at zoom z as drawn on top: the replacement's once it has them. */
    tilePixels(x, y, z) {
        for (const layer of [this.pending, this.shown]) {
            const pixels = layer && layer.tilePixels(x, y, z);
            if (pixels) {
                return pixels;
            }
        }
        return null;
    },

    /** True when every visible tile has been drawn and no zoom is under way. */
    settled() {
        return !this.pending && this.shown !== null && !this.shown.isLoading() && !this.zooming;
    },
});
