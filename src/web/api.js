// The live server's HTTP interface, addressed relative to the page.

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

export async function fetchJson(path, params = {}, options = {}) {
    const response = await fetch(path + query(params), options);
    if (!response.ok) {
        throw await failure(response);
    }
    return response.json();
}

export async function fetchBlob(path, params = {}, options = {}) {
    const response = await fetch(path + query(params), options);
    if (!response.ok) {
        throw await failure(response);
    }
    return response.blob();
}

/** /api/find: the nearest blocks of a biome, {results: [...], complete, radius}. */
export function findBiome(params) {
    return fetchJson('api/find', params);
}

/** /api/seeds: the stream of matching seeds, as an EventSource ("match" and "summary" events). */
export function seedEvents(params) {
    return new EventSource('api/seeds' + query(params));
}
