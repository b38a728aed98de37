// The map's coordinate system in blocks, the layer that draws the biome tiles, and the one place
// that turns a world pixel into the tile pixel that shows it.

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

const OutlineDark = 0xff000000;
const OutlineLight = 0xffffffff;
/** How many pixels inside its border an outlined biome's line is wide. */
const OutlineWidth = 2;

/** Draws a dashed dark and light line along the inside of the areas of colour a_Value. */
function paintOutline(original, painted, value) {
    const differs = (i, x, y, dx, dy) => {
        const nx = x + dx;
        const ny = y + dy;
        // Beyond the tile's edge the neighbour tile decides; take it to be the same biome.
        return nx >= 0 && ny >= 0 && nx < TileSize && ny < TileSize && original[i + dx + dy * TileSize] !== value;
    };
    for (let y = 0, i = 0; y < TileSize; ++y) {
        for (let x = 0; x < TileSize; ++x, ++i) {
            if (original[i] !== value) {
                continue;
            }
            for (let d = 1; d <= OutlineWidth; ++d) {
                if (differs(i, x, y, -d, 0) || differs(i, x, y, d, 0) || differs(i, x, y, 0, -d) || differs(i, x, y, 0, d)) {
                    painted[i] = ((x + y) >> 2) & 1 ? OutlineLight : OutlineDark;
                    break;
                }
            }
        }
    }
}

function tileKey(x, y, z) {
    return x + ':' + y + ':' + z;
}

/**
 * Pixel look-ups over the tiles of whatever has a tilePixels(x, y, z) method: the colour of one world
 * pixel, and the colours of a rectangle of them, row by row.
 */
export const TilePixels = {
    /** The pixel value shown at world pixel a_Point (integers) at a_Zoom, or null where none is loaded. */
    pixelAt(point, zoom) {
        const tileX = Math.floor(point.x / TileSize);
        const tileY = Math.floor(point.y / TileSize);
        const pixels = this.tilePixels(tileX, tileY, zoom);
        if (!pixels) {
            return null;
        }
        return pixels[point.x - tileX * TileSize + (point.y - tileY * TileSize) * TileSize];
    },

    /**
     * The loaded pixels of world pixel rectangle a_Bounds (an L.Bounds with integer corners, max
     * exclusive) at a_Zoom, as row pieces [pixels, start, end]: pixels[start..end) is one row of one tile.
     */
    *pixelsIn(bounds, zoom) {
        const firstTileX = Math.floor(bounds.min.x / TileSize);
        const firstTileY = Math.floor(bounds.min.y / TileSize);
        const lastTileX = Math.floor((bounds.max.x - 1) / TileSize);
        const lastTileY = Math.floor((bounds.max.y - 1) / TileSize);
        for (let tileY = firstTileY; tileY <= lastTileY; ++tileY) {
            for (let tileX = firstTileX; tileX <= lastTileX; ++tileX) {
                const pixels = this.tilePixels(tileX, tileY, zoom);
                if (!pixels) {
                    continue;
                }
                const left = Math.max(bounds.min.x - tileX * TileSize, 0);
                const top = Math.max(bounds.min.y - tileY * TileSize, 0);
                const right = Math.min(bounds.max.x - tileX * TileSize, TileSize);
                const bottom = Math.min(bounds.max.y - tileY * TileSize, TileSize);
                for (let y = top; y < bottom; ++y) {
                    yield [pixels, y * TileSize + left, y * TileSize + right];
                }
            }
        }
    },
};

/**
 * Canvas tiles filled from the PNG tiles at options.tileUrl(coords). Each tile keeps its original
 * pixels, so that the cursor and the legend read biomes without asking the server and a highlighted
 * biome can be shown by repainting. Tiles that scroll out of the view stop loading at once.
 */
export const BiomeTileLayer = L.GridLayer.extend({
    includes: TilePixels,

    options: {
        tileSize: TileSize,
        className: 'biome-layer',
    },

    initialize(options) {
        L.GridLayer.prototype.initialize.call(this, options);
        this.highlight = null;
        this.outline = null;
        this.failedTiles = 0;
        // The canvases of the tiles on the map by "x:y:z", so that their pixels can be looked up.
        this.canvases = new Map();
        this.on('tileunload', (event) => {
            event.tile.biomeLoad.abort();
            const key = tileKey(event.coords.x, event.coords.y, event.coords.z);
            if (this.canvases.get(key) === event.tile) {
                this.canvases.delete(key);
            }
        });
    },

    createTile(coords, done) {
        const canvas = L.DomUtil.create('canvas', 'biome-tile');
        canvas.width = TileSize;
        canvas.height = TileSize;
        canvas.biomeLoad = new AbortController();
        canvas.biomePixels = null;
        this.canvases.set(tileKey(coords.x, coords.y, coords.z), canvas);
        // An unloaded tile's load is aborted: only a tile still on the map reports back.
        const stillWanted = () => !canvas.biomeLoad.signal.aborted;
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
        if (this.highlight || this.outline !== null) {
            this.paintTile(canvas);
        }
    },

    /**
     * Repaints a loaded tile from its original pixels, dimming all but the highlighted colours and
     * outlining the outlined one.
     */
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
        if (this.outline !== null) {
            paintOutline(original, painted, this.outline);
        }
        canvas.getContext('2d', { willReadFrequently: true }).putImageData(image, 0, 0);
    },

    /** Shows only the pixels of the given colours (a Set of pixel values) at full strength; null shows all. */
    setHighlight(pixelValues) {
        this.highlight = pixelValues && pixelValues.size ? pixelValues : null;
        for (const canvas of this.canvases.values()) {
            this.paintTile(canvas);
        }
    },

    /** Outlines the areas of one colour (a pixel value), or none for null. */
    setOutline(pixelValue) {
        if (pixelValue === this.outline) {
            return;
        }
        this.outline = pixelValue;
        for (const canvas of this.canvases.values()) {
            this.paintTile(canvas);
        }
    },

    /** The original pixels of the loaded tile (x, y) at zoom z, or null. */
    tilePixels(x, y, z) {
        const canvas = this.canvases.get(tileKey(x, y, z));
        return canvas && canvas.biomePixels ? canvas.biomePixels : null;
    },
});
