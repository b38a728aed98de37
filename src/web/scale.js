// The scale bar: the longest round length in blocks that fits the bar's room at the map's zoom.

import { element, Panel } from './panel.js';

/** Lengths in blocks that a player reckons with: chunk and region multiples, then round thousands. */
export const ScaleLengths = [1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1000, 2000, 5000, 10000, 20000, 50000,
    100000, 200000, 500000, 1000000];
const MaxBarPixels = 140;

/** {blocks, pixels} of the scale bar at a_Zoom. */
export function scaleBar(zoom) {
    const pixelsPerBlock = 2 ** zoom;
    let chosen = ScaleLengths[0];
    for (const blocks of ScaleLengths) {
        if (blocks * pixelsPerBlock <= MaxBarPixels) {
            chosen = blocks;
        }
    }
    return { blocks: chosen, pixels: chosen * pixelsPerBlock };
}

export const ScaleBar = Panel.extend({
    options: {
        position: 'bottomleft',
        id: 'scale-bar',
        className: 'scale-panel',
    },

    build(box, map) {
        box.setAttribute('role', 'img');
        this.bar = element('div', { className: 'scale-line' }, box);
        this.text = element('span', { className: 'scale-text' }, this.bar);
        this.map = map;
        this.show();
        return { zoomend: () => this.show() };
    },

    show() {
        const { blocks, pixels } = scaleBar(this.map.getZoom());
        const text = blocks.toLocaleString('en-US') + (blocks === 1 ? ' block' : ' blocks');
        this.bar.style.width = pixels + 'px';
        this.text.textContent = text;
        this.box.setAttribute('aria-label', 'Scale: the bar is ' + text + ' long');
        this.box.dataset.blocks = blocks;
    },
});
