// The legend: the biomes in the view with their colours and shares of its pixels, counted from the
// drawn tiles. Clicking a biome highlights it; clicking it again clears the highlight.

import { pixelHex } from './catalogue.js';
import { element, Panel } from './panel.js';
import { viewOrigin } from './view.js';

const L = window.L;

/** Pixel counts per colour of the loaded pixels of a_Layers' tiles inside the view. */
function countViewPixels(map, layers) {
    const origin = viewOrigin(map);
    const counts = new Map();
    for (const [pixels, start, end] of layers.pixelsIn(L.bounds(origin, origin.add(map.getSize())), map.getZoom())) {
        // Runs of one colour are long in a biome map: count them without a map look-up per pixel.
        let run = pixels[start];
        let runStart = start;
        for (let i = start + 1; i <= end; ++i) {
            const value = i < end ? pixels[i] : -1;
            if (value !== run) {
                counts.set(run, (counts.get(run) || 0) + i - runStart);
                run = value;
                runStart = i;
            }
        }
    }
    return counts;
}

export const Legend = Panel.extend({
    options: {
        position: 'topright',
        id: 'legend',
        className: 'legend-panel',
        label: 'Biomes in view',
    },

    /** a_Options: layers (a BiomeLayers), catalogue, onToggle(biomeId). */
    initialize(options) {
        Panel.prototype.initialize.call(this, options);
        this.layers = options.layers;
        this.catalogue = options.catalogue;
        this.onToggle = options.onToggle;
        this.highlight = null;
        this.timer = null;
    },

    build(box, map) {
        this.map = map;
        element('div', { className: 'panel-title', textContent: 'Biomes in view' }, box);
        this.list = element('ol', { id: 'legend-list' }, box);
        const toggle = (event) => {
            const item = event.target.closest('li[data-biome]');
            if (item) {
                event.preventDefault();
                this.onToggle(Number(item.dataset.biome));
            }
        };
        this.list.addEventListener('click', toggle);
        this.list.addEventListener('keydown', (event) => {
            if (event.key === 'Enter' || event.key === ' ') {
                toggle(event);
            }
        });
        return { 'moveend zoomend': () => this.schedule() };
    },

    onRemove(map) {
        Panel.prototype.onRemove.call(this, map);
        clearTimeout(this.timer);
        this.timer = null;
    },

    /** Counts again soon; many tiles arriving together lead to one count. */
    schedule() {
        if (this.timer === null && this.map) {
            this.timer = setTimeout(() => {
                this.timer = null;
                this.refresh();
            }, 50);
        }
    },

    /** True when no count is waiting to be made. */
    settled() {
        return this.timer === null;
    },

    setHighlight(biomeId) {
        this.highlight = biomeId;
        for (const item of this.list.children) {
            item.classList.toggle('highlighted', Number(item.dataset.biome) === biomeId);
        }
    },

    refresh() {
        const counts = countViewPixels(this.map, this.layers);
        let total = 0;
        for (const count of counts.values()) {
            total += count;
        }
        const entries = [];
        for (const [value, count] of counts) {
            const biomes = this.catalogue.biomesOfPixel(value);
            entries.push({
                id: biomes.length ? biomes[0].id : null,
                name: biomes.length ? biomes.map((b) => b.name).join(' / ') : 'unknown colour',
                ids: biomes.map((b) => b.id).join(' / '),
                colour: pixelHex(value),
                count,
            });
        }
        entries.sort((a, b) => b.count - a.count || (a.id ?? 1000) - (b.id ?? 1000));
        this.list.replaceChildren(...entries.map((entry) => this.item(entry, total)));
    },

    item(entry, total) {
        const item = document.createElement('li');
        if (entry.id !== null) {
            item.dataset.biome = entry.id;
            item.tabIndex = 0;
            item.title = 'Highlight ' + entry.name + '; click again to show all biomes';
        }
        item.dataset.pixels = entry.count;
        item.classList.toggle('highlighted', entry.id !== null && entry.id === this.highlight);
        const swatch = document.createElement('span');
        swatch.className = 'swatch';
        swatch.style.background = entry.colour;
        const name = document.createElement('span');
        name.className = 'legend-name';
        name.textContent = entry.ids === '' ? entry.name + ' ' + entry.colour : entry.name + ' (' + entry.ids + ')';
        const share = document.createElement('span');
        share.className = 'legend-share';
        const percent = (entry.count * 100) / total;
        share.textContent = percent < 0.1 ? '<0.1%' : percent.toFixed(1) + '%';
        item.append(swatch, name, share);
        return item;
    },
});
