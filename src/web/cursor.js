// The readout under the pointer: block, chunk and biome, at once from the tile pixel under the
// pointer; in live mode the server's answer then settles colours that several biomes share.

import { pixelHex } from './catalogue.js';
import { TileSize } from './tiles.js';
import { pixelToBlock, viewOrigin } from './view.js';

export class CursorReadout {
    /**
     * a_Options: map, layers (a BiomeLayers), catalogue, elements {block, chunk, swatch, name}, and in
     * live mode lookUp(x, z) resolving to the server's {biome, name, colour} (or null without a server).
     */
    constructor({ map, layers, catalogue, elements, lookUp }) {
        this.map = map;
        this.layers = layers;
        this.catalogue = catalogue;
        this.elements = elements;
        this.lookUp = lookUp;
        this.point = null;
        this.block = null;
        this.asked = null;
        this.answer = null;
        this.inFlight = false;
        map.on('mousemove', (event) => this.pointAt(event.containerPoint));
        map.on('mouseout', () => this.pointAt(null));
        map.on('move zoomend', () => this.update());
    }

    pointAt(containerPoint) {
        this.point = containerPoint ? containerPoint.floor() : null;
        this.update();
    }

    /** Forgets the server's answers, e.g. after a reload or a change of seed. */
    forgetAnswers() {
        this.answer = null;
        this.asked = null;
        this.update();
    }

    /** Shows what lies under the pointer now (call when the map or its tiles change). */
    update() {
        if (!this.point) {
            this.block = null;
            this.showText('Point at the map', '', null, '');
            return;
        }
        const zoom = this.map.getZoom();
        const pixel = viewOrigin(this.map).add(this.point);
        // Zoomed out, a pixel shows the block at its top-left corner: report that block.
        const x = pixelToBlock(pixel.x, zoom);
        const z = pixelToBlock(pixel.y, zoom);
        this.block = { x, z };
        const where = 'X ' + x + '  Z ' + z;
        const chunk = 'chunk ' + Math.floor(x / 16) + ', ' + Math.floor(z / 16);

        const answer = this.answer;
        if (answer && answer.x === x && answer.z === z) {
            this.showText(where, chunk, answer.colour, answer.name + ' (' + answer.biome + ') ' + answer.colour);
            return;
        }
        const value = this.pixelValue(pixel, zoom);
        const biomes = value === null ? [] : this.catalogue.biomesOfPixel(value);
        if (biomes.length) {
            const names = biomes.map((b) => b.name).join(' / ');
            const ids = biomes.map((b) => b.id).join(' / ');
            this.showText(where, chunk, biomes[0].colour, names + ' (' + ids + ') ' + biomes[0].colour);
        } else if (value !== null) {
            this.showText(where, chunk, pixelHex(value), 'unknown colour ' + pixelHex(value));
        } else {
            this.showText(where, chunk, null, this.lookUp ? '…' : 'not drawn');
        }
        // Ask the server only where the picture leaves a doubt: no pixel yet, or a shared colour.
        if (this.lookUp && biomes.length !== 1) {
            this.ask();
        }
    }

    pixelValue(pixel, zoom) {
        const tileX = Math.floor(pixel.x / TileSize);
        const tileY = Math.floor(pixel.y / TileSize);
        const pixels = this.layers.tilePixels(tileX, tileY, zoom);
        if (!pixels) {
            return null;
        }
        return pixels[pixel.x - tileX * TileSize + (pixel.y - tileY * TileSize) * TileSize];
    }

    /** One question at a time; when it returns, the block the pointer is on by then is asked next. */
    ask() {
        const block = this.block;
        if (this.inFlight || !block || (this.asked && this.asked.x === block.x && this.asked.z === block.z)) {
            return;
        }
        this.inFlight = true;
        this.asked = block;
        this.lookUp(block.x, block.z).then(
            (answer) => {
                this.inFlight = false;
                if (answer && this.asked === block) {
                    this.answer = { x: block.x, z: block.z, ...answer };
                }
                this.update();
            },
            () => {
                this.inFlight = false;
            }
        );
    }

    showText(where, chunk, colour, name) {
        this.elements.block.textContent = where;
        this.elements.chunk.textContent = chunk;
        this.elements.name.textContent = name;
        this.elements.swatch.hidden = colour === null;
        if (colour !== null) {
            this.elements.swatch.style.background = colour;
        }
    }
}
