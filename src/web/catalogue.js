// The biome catalogue of config.js in one palette, looked up by id or by the colour a tile pixel has.

/** The 32-bit value that an opaque "#RRGGBB" colour has in a Uint32Array view of canvas pixels. */
export function pixelValue(hex) {
    const rgb = parseInt(hex.slice(1), 16);
    const r = (rgb >> 16) & 0xff;
    const g = (rgb >> 8) & 0xff;
    const b = rgb & 0xff;
    // Canvas pixels are R, G, B, A bytes in memory; every browser that runs this page is little-endian.
    return ((0xff << 24) | (b << 16) | (g << 8) | r) >>> 0;
}

/** "#RRGGBB" of a pixel value made by pixelValue(). */
export function pixelHex(value) {
    const r = value & 0xff;
    const g = (value >>> 8) & 0xff;
    const b = (value >>> 16) & 0xff;
    return '#' + [r, g, b].map((c) => c.toString(16).padStart(2, '0')).join('').toUpperCase();
}

/** The "#RRGGBB" of a catalogue entry in a_Palette, as config.js gives it (the classic colour if it has none). */
function paletteColour(entry, palette) {
    const colour = (entry.colours && entry.colours[palette]) || entry.colour;
    return colour.toUpperCase();
}

export class BiomeCatalogue {
    /** a_Biomes: [{biome, name, colour, colours: {palette: colour}}, ...] as config.js lists them. */
    constructor(biomes, palette = 'classic') {
        this.palette = palette;
        this.byId = new Map();
        this.byPixel = new Map();
        for (const entry of biomes) {
            const biome = { id: entry.biome, name: entry.name, colour: paletteColour(entry, palette) };
            this.byId.set(biome.id, biome);
            const value = pixelValue(biome.colour);
            const sharing = this.byPixel.get(value);
            if (sharing) {
                sharing.push(biome);
                sharing.sort((a, b) => a.id - b.id);
            } else {
                this.byPixel.set(value, [biome]);
            }
        }
    }

    biome(id) {
        return this.byId.get(id);
    }

    /** The biomes painted in a pixel's colour, lowest id first (a few biomes share a colour); [] if none. */
    biomesOfPixel(value) {
        return this.byPixel.get(value) || [];
    }
}
