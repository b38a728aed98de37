// The readout under the pointer: block, chunk and biome, at once from the tile pixel under the
// pointer; in live mode the server's answer then settles colours that several biomes share. On a
// touch screen a tap reads the tapped block and leaves a small mark on it, clear of the finger.

import { pixelHex } from './catalogue.js';
import { isInWorld } from './edge.js';
import { element, Panel } from './panel.js';
import { pixelToBlock, viewOrigin } from './view.js';

const L = window.L;

export const CursorReadout = Panel.extend({
    options: {
        position: 'bottomleft',
        id: 'cursor',
        className: 'cursor-panel',
        label: 'Block under the pointer',
    },

    /**
     * Options: layers (a BiomeLayers), catalogue, and in live mode lookUp(x, z) resolving to the
     * server's {biome, name, colour} (or null without a server).
     */
    initialize(options) {
        Panel.prototype.initialize.call(this, options);
        this.catalogue = options.catalogue;
        this.point = null;
        this.block = null;
        this.asked = null;
        this.answer = null;
        this.inFlight = false;
        this.pinned = null;
        this.pointerType = 'mouse';
        this.tapMark = L.marker([0, 0], {
            icon: L.divIcon({ className: 'tap-mark', iconSize: [12, 12], iconAnchor: [6, 6] }),
            interactive: false,
            keyboard: false,
        });
    },

    build(box, map) {
        box.setAttribute('aria-live', 'off');
        this.elements = {
            scale: element('span', { id: 'map-scale', title: "The map's scale" }, box),
            block: element('span', { id: 'cursor-block', textContent: this.invitation() }, box),
            chunk: element('span', { id: 'cursor-chunk' }, box),
        };
        const biome = element('span', { id: 'cursor-biome' }, box);
        this.elements.swatch = element('span', { id: 'cursor-swatch', className: 'swatch', hidden: true }, biome);
        this.elements.name = element('span', { id: 'cursor-name' }, biome);
        this.map = map;
        this.showScale();
        // Which kind of pointer moves: the mouse events that a browser sends after a tap are not a mouse.
        this.notePointer = (event) => {
            this.pointerType = event.pointerType;
            if (event.pointerType === 'mouse' && this.pinned) {
                this.unpin();
            }
        };
        return {
            mousemove: (event) => {
                if (this.pointerType === 'mouse') {
                    this.pointAt(event.containerPoint);
                }
            },
            mouseout: () => {
                if (!this.pinned) {
                    this.pointAt(null);
                }
            },
            click: (event) => {
                if (this.pointerType !== 'mouse') {
                    this.pin(event.latlng);
                }
            },
            'move zoomend': () => this.update(),
            zoomend: () => this.showScale(),
        };
    },

    onAdd(map) {
        const box = Panel.prototype.onAdd.call(this, map);
        for (const type of ['pointerdown', 'pointermove']) {
            map.getContainer().addEventListener(type, this.notePointer);
        }
        return box;
    },

    onRemove(map) {
        Panel.prototype.onRemove.call(this, map);
        for (const type of ['pointerdown', 'pointermove']) {
            map.getContainer().removeEventListener(type, this.notePointer);
        }
        this.unpin();
    },

    /** Reads the block at a_Latlng until the mouse moves again, with a mark on it. */
    pin(latlng) {
        this.pinned = latlng;
        this.tapMark.setLatLng(latlng).addTo(this.map);
        this.update();
    },

    unpin() {
        this.pinned = null;
        this.tapMark.remove();
    },

    /** Reads a_Catalogue's colours (another palette) from now on. */
    setCatalogue(catalogue) {
        this.catalogue = catalogue;
        this.forgetAnswers();
    },

    /** What the readout asks for before it has a block: a finger taps, a mouse points. */
    invitation() {
        return window.matchMedia('(pointer: coarse)').matches ? 'Tap the map' : 'Point at the map';
    },

    showScale() {
        const zoom = this.map.getZoom();
        this.elements.scale.textContent =
            zoom === 0 ? '1 block/px' : zoom < 0 ? 2 ** -zoom + ' blocks/px' : 2 ** zoom + ' px/block';
    },

    pointAt(containerPoint) {
        this.point = containerPoint ? containerPoint.floor() : null;
        this.update();
    },

    /** Forgets the server's answers, e.g. after a reload or a change of seed. */
    forgetAnswers() {
        this.answer = null;
        this.asked = null;
        this.update();
    },

    /** Shows what lies under the pointer now (call when the map or its tiles change). */
    update() {
        if (!this.map) {
            return;
        }
        if (this.pinned) {
            this.point = this.map.latLngToContainerPoint(this.pinned).floor();
        }
        if (!this.point) {
            this.block = null;
            this.showText(this.invitation(), '', null, '');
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
        if (!isInWorld(x, z)) {
            this.showText(where, '', null, 'beyond the edge of the world');
            return;
        }

        const answer = this.answer;
        if (answer && answer.x === x && answer.z === z) {
            this.showText(where, chunk, answer.colour, answer.name + ' (' + answer.biome + ') ' + answer.colour);
            return;
        }
        const value = this.options.layers.pixelAt(pixel, zoom);
        const biomes = value === null ? [] : this.catalogue.biomesOfPixel(value);
        if (biomes.length) {
            const names = biomes.map((b) => b.name).join(' / ');
            const ids = biomes.map((b) => b.id).join(' / ');
            this.showText(where, chunk, biomes[0].colour, names + ' (' + ids + ') ' + biomes[0].colour);
        } else if (value !== null) {
            this.showText(where, chunk, pixelHex(value), 'unknown colour ' + pixelHex(value));
        } else {
            this.showText(where, chunk, null, this.options.lookUp ? '…' : 'not drawn');
        }
        // Ask the server only where the picture leaves a doubt: no pixel yet, or a shared colour.
        if (this.options.lookUp && biomes.length !== 1) {
            this.ask();
        }
    },

    /** One question at a time; when it returns, the block the pointer is on by then is asked next. */
    ask() {
        const block = this.block;
        if (this.inFlight || !block || (this.asked && this.asked.x === block.x && this.asked.z === block.z)) {
            return;
        }
        this.inFlight = true;
        this.asked = block;
        this.options.lookUp(block.x, block.z).then(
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
    },

    showText(where, chunk, colour, name) {
        this.elements.block.textContent = where;
        this.elements.chunk.textContent = chunk;
        this.elements.name.textContent = name;
        this.elements.swatch.hidden = colour === null;
        if (colour !== null) {
            this.elements.swatch.style.background = colour;
        }
    },
});
