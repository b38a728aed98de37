// The view in the page's address: centre, zoom, highlighted biome and seed, so that a reload or a
// copied link shows the same view. Read from the fragment or the query, written to the fragment.

const IntMin = -2147483648;
const IntMax = 2147483647;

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

/** {x, z, zoom, highlight, seed} from the address; a missing or unusable value is null. */
export function readViewUrl(location, minZoom, maxZoom) {
    const params = new URLSearchParams(location.search);
    for (const [name, value] of new URLSearchParams(location.hash.replace(/^#/, ''))) {
        params.set(name, value);
    }
    const x = number(params, 'x');
    const z = number(params, 'z');
    return {
        x: x !== null && x >= IntMin && x <= IntMax ? x : null,
        z: z !== null && z >= IntMin && z <= IntMax ? z : null,
        zoom: integer(params, 'zoom', minZoom, maxZoom),
        highlight: integer(params, 'highlight', 0, 255),
        seed: integer(params, 'seed', IntMin, IntMax),
    };
}

/** The fragment "#x=..&z=..&zoom=..[&highlight=..][&seed=..]" of a view. */
export function formatViewUrl({ x, z, zoom, highlight, seed }) {
    let text = '#x=' + x + '&z=' + z + '&zoom=' + zoom;
    if (highlight !== null) {
        text += '&highlight=' + highlight;
    }
    if (seed !== null) {
        text += '&seed=' + seed;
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
