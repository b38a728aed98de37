// The map and the geometry of its view: which world pixel, and so which block, each screen pixel shows.

import { BlockCrs } from './tiles.js';

const L = window.L;

/** The full-window map: pan by drag and keyboard, zoom by wheel, keyboard and the +/- buttons. */
export function createMap(element, { minZoom, maxZoom }) {
    return L.map(element, {
        crs: BlockCrs,
        minZoom,
        maxZoom,
        zoomSnap: 1,
        zoomDelta: 1,
        // Tiles appear at once when drawn: a reload or a seed swaps the whole map without a flash.
        fadeAnimation: false,
        attributionControl: false,
        keyboardPanDelta: 128,
        wheelPxPerZoomLevel: 100,
    });
}

/** The blocks per pixel (zoom <= 0) or the inverse of the pixels per block (zoom > 0). */
export function blocksPerPixel(zoom) {
    return 2 ** -zoom;
}

/** The block coordinate that world pixel coordinate a_Pixel shows at a_Zoom: floor(pixel * 2^-zoom). */
export function pixelToBlock(pixel, zoom) {
    return Math.floor(pixel * blocksPerPixel(zoom));
}

/** The world pixel shown at the container's top-left pixel (an integer point). */
export function viewOrigin(map) {
    return map.containerPointToLayerPoint([0, 0]).add(map.getPixelOrigin()).round();
}

/** The world pixel shown at the container pixel (floor(W / 2), floor(H / 2)). */
export function centrePixel(map) {
    const size = map.getSize();
    return viewOrigin(map).add([Math.floor(size.x / 2), Math.floor(size.y / 2)]);
}

/**
 * The view's centre in blocks: the centre pixel's world pixel times 2^-zoom. At zoom <= 0 it is the block
 * that the centre pixel shows, exactly the --center that `biomemap render` takes for the same picture.
 */
export function viewCentre(map) {
    const centre = centrePixel(map);
    const scale = blocksPerPixel(map.getZoom());
    return { x: centre.x * scale, z: centre.y * scale };
}

/** Shows block position (x, z) (as viewCentre reports it) at the centre pixel at a_Zoom, without animation. */
export function showCentre(map, x, z, zoom) {
    const size = map.getSize();
    const scale = 2 ** zoom;
    // The map centre lies half a pixel off the centre pixel's corner when the size is odd.
    const point = L.point(
        Math.floor(x * scale) + size.x / 2 - Math.floor(size.x / 2),
        Math.floor(z * scale) + size.y / 2 - Math.floor(size.y / 2)
    );
    map.setView(map.unproject(point, zoom), zoom, { animate: false });
}
