// The distance ruler: click one block, then another; the panel gives the straight distance between
// their middles in blocks, and the differences in X and Z. A third click starts a new measurement.

import { blockCentre } from './markers.js';
import { element, Panel } from './panel.js';

const L = window.L;

/** {dx, dz, distance} from block a_From to block a_To. */
export function measure(from, to) {
    const dx = to.x - from.x;
    const dz = to.z - from.z;
    return { dx, dz, distance: Math.hypot(dx, dz) };
}

function signed(value) {
    return value > 0 ? '+' + value : value < 0 ? '−' + -value : '0';
}

export const Ruler = Panel.extend({
    options: {
        position: 'bottomleft',
        id: 'ruler',
        className: 'ruler-panel',
        label: 'Ruler',
    },

    /** Options: blockAt(latlng) giving {x, z} or null. */
    initialize(options) {
        Panel.prototype.initialize.call(this, options);
        this.from = null;
        this.to = null;
        this.drawing = L.layerGroup();
    },

    build(box, map) {
        this.map = map;
        box.setAttribute('aria-live', 'polite');
        this.text = element('span', { id: 'ruler-text' }, box);
        const close = element('button', { type: 'button', className: 'panel-close', textContent: '×',
            'aria-label': 'Close the ruler', title: 'Close the ruler (Esc)' }, box);
        close.addEventListener('click', () => map.removeControl(this));
        this.show();
        return { click: (event) => this.clicked(event.latlng) };
    },

    onAdd(map) {
        const box = Panel.prototype.onAdd.call(this, map);
        this.drawing.addTo(map);
        map.getContainer().classList.add('measuring');
        return box;
    },

    onRemove(map) {
        Panel.prototype.onRemove.call(this, map);
        map.removeLayer(this.drawing);
        map.getContainer().classList.remove('measuring');
        this.from = null;
        this.to = null;
        this.drawing.clearLayers();
        this.show();
    },

    /** Starts a measurement at block a_Block. */
    startAt(block) {
        this.from = block;
        this.to = null;
        this.draw();
    },

    clicked(latlng) {
        const block = this.options.blockAt(latlng);
        if (!block) {
            return;
        }
        if (this.from && !this.to) {
            this.to = block;
        } else {
            this.from = block;
            this.to = null;
        }
        this.draw();
    },

    draw() {
        this.drawing.clearLayers();
        const points = [this.from, this.to].filter((block) => block).map((block) => blockCentre(block.x, block.z));
        for (const point of points) {
            L.circleMarker(point, { radius: 4, className: 'ruler-end', interactive: false }).addTo(this.drawing);
        }
        if (points.length === 2) {
            L.polyline(points, { className: 'ruler-line', interactive: false }).addTo(this.drawing);
        }
        this.show();
    },

    show() {
        if (!this.text) {
            return;
        }
        if (!this.from) {
            this.text.textContent = 'Ruler: click a block to measure from';
        } else if (!this.to) {
            this.text.textContent = 'From X ' + this.from.x + ' Z ' + this.from.z + ': click the block to measure to';
        } else {
            const { dx, dz, distance } = measure(this.from, this.to);
            this.text.textContent = 'Distance ' + distance.toFixed(1) + ' blocks · ΔX ' + signed(dx) + ' · ΔZ ' + signed(dz);
        }
    },
});
