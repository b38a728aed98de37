// The map's coordinate system in blocks, and the layer that draws the biome tiles.

const L = window.L;

export const TileSize = 256;

/**
 * Longitude is block X (to the right), latitude is block Z (downwards), as in the viewer. At zoom Z a
 * block is 2^Z pixels, so zoom 0 is one pixel per block and Leaflet's zoom is the tiles' zoom.
 */
export const BlockCrs = L.extend({}, L.CRS.Simple, {
    transformation: new L.Transformation(1, 0, 1, 0),
});

/** How often and how soon a tile that the server was too busy for is asked again. */
const BusyRetries = 4;
const BusyRetryDelayMs = 150;

/** A dimmed pixel keeps a quarter of its colour, over dark grey. */
function dimmed(value) {
    const dim = (c) => Math.round(c * 0.25 + 40);
    const r = dim(value & 0xff);
    const g = dim((value >>> 8) & 0xff);
    const b = dim((value >>> 16) & 0xff);
    return ((0xff << 24) | (b << 16) | (g << 8) | r) >>> 0;
}

function delay(ms, signal) {
    return new Promise((resolve, reject) => {
        const timer = setTimeout(resolve, ms);
        signal.addEventListener('abort', () => {
            clearTimeout(timer);
            reject(new DOMException('aborted', 'AbortError'));
        });
    });
}

/**
 * Canvas tiles filled from the PNG tiles at options.tileUrl(coords). Each tile keeps its original
 * pixels, so that the cursor and the legend read biomes without asking the server and a highlighted
 * biome can be shown by repainting. Tiles that scroll out of the view stop loading at once.
 */
export const BiomeTileLayer = L.GridLayer.extend({
    options: {
        tileSize: TileSize,
        className: 'biome-layer',
    },

    initialize(options) {
        L.GridLayer.prototype.initialize.call(this, options);
        this.highlight = null;
        this.failedTiles = 0;
        this.on('tileunload', (event) => event.tile.biomeLoad.abort());
    },

    createTile(coords, done) {
        const canvas = L.DomUtil.create('canvas', 'biome-tile');
        canvas.width = TileSize;
        canvas.height = TileSize;
        canvas.biomeLoad = new AbortController();
        canvas.biomePixels = null;
        const key = this._tileCoordsToKey(coords);
        const stillWanted = () => this._map && this._tiles[key] && this._tiles[key].el === canvas;
        this.loadTile(coords, canvas).then(
            () => {
                if (stillWanted()) {
                    done(null, canvas);
                }
            },
            (error) => {
                if (stillWanted()) {
                    this.failedTiles += 1;
                    done(error, canvas);
                }
            }
        );
        return canvas;
    },

    async loadTile(coords, canvas) {
        const signal = canvas.biomeLoad.signal;
        let response;
        for (let attempt = 0; ; ++attempt) {
            response = await fetch(this.options.tileUrl(coords), { signal });
            if (response.status !== 503 || attempt === BusyRetries) {
                break;
            }
            await delay(BusyRetryDelayMs * (attempt + 1), signal);
        }
        if (!response.ok) {
            throw new Error('tile ' + response.status);
        }
        const picture = await createImageBitmap(await response.blob(), {
            colorSpaceConversion: 'none',
            premultiplyAlpha: 'none',
        });
        const context = canvas.getContext('2d', { willReadFrequently: true });
        context.drawImage(picture, 0, 0);
        picture.close();
        const image = context.getImageData(0, 0, TileSize, TileSize);
        canvas.biomePixels = new Uint32Array(image.data.buffer.slice(0));
        if (this.highlight) {
            this.paintTile(canvas);
        }
    },

    /** Repaints a loaded tile from its original pixels, dimming all but the highlighted colours. */
    paintTile(canvas) {
        const original = canvas.biomePixels;
        if (!original) {
            return;
        }
        const image = new ImageData(TileSize, TileSize);
        const painted = new Uint32Array(image.data.buffer);
        if (!this.highlight) {
            painted.set(original);
        } else {
            let last = -1;
            let lastPainted = 0;
            for (let i = 0; i < original.length; ++i) {
                const value = original[i];
                if (value !== last) {
                    last = value;
                    lastPainted = this.highlight.has(value) ? value : dimmed(value);
                }
                painted[i] = lastPainted;
            }
        }
        canvas.getContext('2d', { willReadFrequently: true }).putImageData(image, 0, 0);
    },

    /** Shows only the pixels of the given colours (a Set of pixel values) at full strength; null shows all. */
    setHighlight(pixelValues) {
        this.highlight = pixelValues && pixelValues.size ? pixelValues : null;
        for (const tile of Object.values(this._tiles || {})) {
            this.paintTile(tile.el);
        }
    },

    /** The original pixels of the loaded tile (x, y) at zoom z, or null. */
    tilePixels(x, y, z) {
        const tile = this._tiles[this._tileCoordsToKey({ x, y, z })];
        return tile && tile.el.biomePixels ? tile.el.biomePixels : null;
    },
});
