// The view in the page's address: centre, zoom, highlighted biome, seed, palette, the folded legend,
// the grid and the scale bar, and the markers, so that a reload or a copied link shows the same map.
// Read from the fragment or the query, written to the fragment.

export const IntMin = -2147483648;
export const IntMax = 2147483647;

/** The longest marker name that the address keeps. */
export const MarkerNameLength = 60;

function number(params, name) {
    const text = params.get(name);
    if (text === null || text.trim() === '') {
        return null;
    }
    const value = Number(text);
    return Number.isFinite(value) ? value : null;
}

function integer(params, name, low, high) {
    const value = number(params, name);
    return value !== null && Number.isInteger(value) && value >= low && value <= high ? value : null;
}

/** true for "1", false for "0", null otherwise. */
function flag(params, name) {
    const text = params.get(name);
    return text === '1' ? true : text === '0' ? false : null;
}

/** A marker {x, z, name} from "X,Z,NAME" (the name may hold commas); null if it is not one. */
export function parseMarker(text) {
    const found = /^\s*([+-]?\d{1,10}),\s*([+-]?\d{1,10}),(.*)$/s.exec(text);
    if (!found) {
        return null;
    }
    const x = parseInt32(found[1]);
    const z = parseInt32(found[2]);
    const name = found[3].trim().slice(0, MarkerNameLength);
    return x === null || z === null ? null : { x, z, name };
}

/**
 * {x, z, zoom, highlight, seed, palette, legendFolded, grid, scale, markers} from the address; a
 * missing or unusable value is null (markers: []); a palette must be one of a_Palettes. The
 * fragment's values win over the query's.
 */
export function readViewUrl(location, minZoom, maxZoom, palettes) {
    const query = new URLSearchParams(location.search);
    const fragment = new URLSearchParams(location.hash.replace(/^#/, ''));
    const params = new URLSearchParams(query);
    for (const [name, value] of fragment) {
        params.set(name, value);
    }
    const x = number(params, 'x');
    const z = number(params, 'z');
    const palette = params.get('palette');
    const markerSource = fragment.has('m') ? fragment : query;
    return {
        x: x !== null && x >= IntMin && x <= IntMax ? x : null,
        z: z !== null && z >= IntMin && z <= IntMax ? z : null,
        zoom: integer(params, 'zoom', minZoom, maxZoom),
        highlight: integer(params, 'highlight', 0, 255),
        seed: integer(params, 'seed', IntMin, IntMax),
        palette: palettes.includes(palette) ? palette : null,
        legendFolded: params.get('legend') === 'folded' ? true : params.get('legend') === 'open' ? false : null,
        grid: flag(params, 'grid'),
        scale: flag(params, 'scale'),
        markers: markerSource.getAll('m').map(parseMarker).filter((marker) => marker !== null),
    };
}

/**
 * The fragment "#x=..&z=..&zoom=.." of a view, followed by what differs from the defaults: a
 * highlight, a seed, a palette other than a_DefaultPalette, the legend's folding (null: the
 * screen's default), the grid when shown, the scale bar when hidden, and one "m=X,Z,NAME" per marker.
 */
export function formatViewUrl({ x, z, zoom, highlight = null, seed = null, palette = null, defaultPalette = null,
    legendFolded = null, grid = false, scale = true, markers = [] }) {
    let text = '#x=' + x + '&z=' + z + '&zoom=' + zoom;
    if (highlight !== null) {
        text += '&highlight=' + highlight;
    }
    if (seed !== null) {
        text += '&seed=' + seed;
    }
    if (palette !== defaultPalette) {
        text += '&palette=' + palette;
    }
    if (legendFolded !== null) {
        text += '&legend=' + (legendFolded ? 'folded' : 'open');
    }
    if (grid) {
        text += '&grid=1';
    }
    if (!scale) {
        text += '&scale=0';
    }
    for (const marker of markers) {
        text += '&m=' + marker.x + ',' + marker.z + ',' + encodeURIComponent(marker.name);
    }
    return text;
}

/** Parses a whole number within the int range ("+5", " -12 "); null otherwise. */
export function parseInt32(text) {
    const trimmed = text.trim();
    if (!/^[+-]?\d{1,10}$/.test(trimmed)) {
        return null;
    }
    const value = Number(trimmed);
    return value >= IntMin && value <= IntMax ? value : null;
}
