// The biome layer on the map, and its replacement when the world or the seed changes.

import { BiomeTileLayer } from './tiles.js';

/**
 * Holds the layer that the map shows. A new layer (another generation or seed) loads above the shown one
 * and replaces it once its visible tiles have arrived, so the map never goes blank; a newer request
 * drops a replacement that is still loading.
 */
export class BiomeLayers {
    constructor(map, layerOptions) {
        this.map = map;
        this.layerOptions = layerOptions;
        this.shown = null;
        this.pending = null;
        this.highlight = null;
        this.zIndex = 1;
        this.listeners = [];
        this.tileListeners = [];
    }

    /** Calls a_Listener() whenever a tile of any layer has been drawn. */
    onTileDrawn(listener) {
        this.tileListeners.push(listener);
    }

    /** Calls a_Listener(layer) whenever a layer becomes the shown one. */
    onShown(listener) {
        this.listeners.push(listener);
    }

    /** Starts showing the tiles at tileUrl(coords) instead of the current ones. */
    show(tileUrl) {
        if (this.pending) {
            this.map.removeLayer(this.pending);
        }
        const layer = new BiomeTileLayer({ ...this.layerOptions, tileUrl, zIndex: ++this.zIndex });
        layer.setHighlight(this.highlight);
        this.pending = layer;
        layer.once('load', () => this.replaceWith(layer));
        layer.on('tileload', () => this.tileListeners.forEach((listener) => listener()));
        layer.addTo(this.map);
    }

    replaceWith(layer) {
        if (this.pending !== layer) {
            return;
        }
        this.pending = null;
        if (this.shown) {
            this.map.removeLayer(this.shown);
        }
        this.shown = layer;
        for (const listener of this.listeners) {
            listener(layer);
        }
    }

    setHighlight(pixelValues) {
        this.highlight = pixelValues;
        for (const layer of [this.shown, this.pending]) {
            if (layer) {
                layer.setHighlight(pixelValues);
            }
        }
    }

    /** The pixels of tile (x, y) at zoom z as drawn on top: the replacement's once it has them. */
    tilePixels(x, y, z) {
        for (const layer of [this.pending, this.shown]) {
            const pixels = layer && layer.tilePixels(x, y, z);
            if (pixels) {
                return pixels;
            }
        }
        return null;
    }

    /** True when every visible tile has been drawn and no zoom is under way. */
    settled() {
        return !this.pending && this.shown !== null && !this.shown.isLoading() && !this.map._animatingZoom;
    }
}
