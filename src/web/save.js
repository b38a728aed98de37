// Save: the current view as a PNG of exactly the map's size. Zoomed out (or at one block per pixel)
// it is the server's render of the view's centre and scale, so it equals `biomemap render`; zoomed
// in, the render of the visible blocks is enlarged to the view's pixels.

import { fetchRender } from './api.js';
import { blocksPerPixel, centrePixel, pixelToBlock, viewOrigin } from './view.js';

function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

async function zoomedInPicture(map, picture) {
    const zoom = map.getZoom();
    const scale = 2 ** zoom;
    const size = map.getSize();
    const origin = viewOrigin(map);
    const firstX = pixelToBlock(origin.x, zoom);
    const firstZ = pixelToBlock(origin.y, zoom);
    const width = pixelToBlock(origin.x + size.x - 1, zoom) - firstX + 1;
    const height = pixelToBlock(origin.y + size.y - 1, zoom) - firstZ + 1;
    // Render pixel (px, py) shows block (centre + px - floor(size / 2)): centre on the middle block.
    const blocks = await fetchRender({
        x: firstX + Math.floor(width / 2),
        z: firstZ + Math.floor(height / 2),
        width,
        height,
        bpp: 1,
        ...picture,
    });
    const bitmap = await createImageBitmap(blocks, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = document.createElement('canvas');
    canvas.width = size.x;
    canvas.height = size.y;
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(bitmap, firstX * scale - origin.x, firstZ * scale - origin.y, width * scale, height * scale);
    bitmap.close();
    return new Promise((resolve, reject) =>
        canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the picture could not be encoded'))), 'image/png')
    );
}

/** Downloads the view; a_Picture is {seed, palette} of the page (seed null for the file's). Resolves to the file name. */
export async function saveView(map, picture) {
    const zoom = map.getZoom();
    const size = map.getSize();
    const centre = centrePixel(map);
    let blob;
    let name;
    if (zoom <= 0) {
        const bpp = blocksPerPixel(zoom);
        const x = centre.x * bpp;
        const z = centre.y * bpp;
        blob = await fetchRender({ x, z, width: size.x, height: size.y, bpp, ...picture });
        name = 'biomemap_' + x + '_' + z + '_' + bpp + 'bpp.png';
    } else {
        blob = await zoomedInPicture(map, picture);
        name = 'biomemap_' + centre.x / 2 ** zoom + '_' + centre.y / 2 ** zoom + '_x' + 2 ** zoom + '.png';
    }
    download(blob, name);
    return name;
}
