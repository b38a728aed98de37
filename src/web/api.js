// Every address the page asks for, relative to the page: the tiles (of the live server or of a static
// folder) and the live server's HTTP interface.

/** A query string from the defined values of a_Params, e.g. "?x=1&z=2"; "" when there are none. */
export function query(params) {
    const parts = [];
    for (const [name, value] of Object.entries(params)) {
        if (value !== undefined && value !== null && value !== '') {
            parts.push(encodeURIComponent(name) + '=' + encodeURIComponent(value));
        }
    }
    return parts.length ? '?' + parts.join('&') : '';
}

/** The error a failed request reports: the server's JSON reason when it gave one. */
async function failure(response) {
    let reason = response.status + ' ' + response.statusText;
    try {
        const body = await response.json();
        if (body && typeof body.error === 'string') {
            reason = body.error + ' (' + response.status + ')';
        }
    } catch (ignored) {
        // Not JSON: the status line says enough.
    }
    return new Error(reason);
}

async function fetchJson(path, params = {}, options = {}) {
    const response = await fetch(path + query(params), options);
    if (!response.ok) {
        throw await failure(response);
    }
    return response.json();
}

async function fetchBlob(path, params = {}, options = {}) {
    const response = await fetch(path + query(params), options);
    if (!response.ok) {
        throw await failure(response);
    }
    return response.blob();
}

/** The palette that tiles and pictures have when an address names none: the server's (or the folder's). */
export const DefaultPalette = (window.biomemapConfig && window.biomemapConfig.palette) || 'classic';

/** The query of a picture's seed and palette; the default palette is left out. */
function pictureParams(seed, palette) {
    return { seed, palette: palette === DefaultPalette ? undefined : palette };
}

/**
 * The address of tile (x, y) at a_Zoom of world generation a_Generation. a_Seed (or null for the
 * file's) and a_Palette apply to the live server; a static folder holds one seed and palette.
 */
export function tileAddress({ generation, zoom, x, y, seed = null, palette = DefaultPalette }) {
    return 'tiles/' + generation + '/' + zoom + '/' + x + '/' + y + '.png' + query(pictureParams(seed, palette));
}

export const eventsAddress = 'api/events';

export function fetchWorld() {
    return fetchJson('api/world');
}

/** The server's {biome, name, colour} of block column (x, z). */
export function fetchBiomeAt({ x, z, seed = null, palette = DefaultPalette }) {
    return fetchJson('api/biome', { x, z, ...pictureParams(seed, palette) });
}

/** The server's PNG of width x height pixels around block (x, z) at bpp blocks per pixel. */
export function fetchRender({ x, z, width, height, bpp, seed = null, palette = DefaultPalette }) {
    return fetchBlob('api/render', { x, z, width, height, bpp, ...pictureParams(seed, palette) });
}
