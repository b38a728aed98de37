// The legend: the biomes in the view with their colours and shares of its pixels, counted from the
// drawn tiles. Clicking a biome highlights it; clicking it again clears the highlight; pointing at
// one (or focusing it) outlines it on the map. Its title folds it; beside it is the palette switch.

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

    /**
     * Options: layers (a BiomeLayers), catalogue, palettes (names), onToggle(biomeId),
     * onPoint(biomeId or null), onFold(folded), onPalette(name).
     */
    initialize(options) {
        Panel.prototype.initialize.call(this, options);
        this.catalogue = options.catalogue;
        this.highlight = null;
        this.timer = null;
    },

    build(box, map) {
        this.map = map;
        const header = element('div', { className: 'legend-header' }, box);
        this.foldButton = element('button', { type: 'button', id: 'legend-fold', className: 'panel-title fold-button',
            textContent: 'Biomes in view', 'aria-controls': 'legend-list', title: 'Fold or unfold the legend (L)' }, header);
        this.foldButton.addEventListener('click', () => this.options.onFold(!this.folded));
        const palette = element('select', { id: 'palette', className: 'live-only', 'aria-label': 'Palette',
            title: 'Colours of the map (P)' }, header);
        for (const name of this.options.palettes) {
            element('option', { value: name, textContent: name === 'natural' ? 'Natural' : 'Classic' }, palette);
        }
        palette.addEventListener('change', () => this.options.onPalette(palette.value));
        this.paletteSelect = palette;
        this.list = element('ol', { id: 'legend-list' }, box);
        const pointAt = (event) => {
            const item = event.target.closest && event.target.closest('li[data-biome]');
            this.options.onPoint(item ? Number(item.dataset.biome) : null);
        };
        this.list.addEventListener('mouseover', pointAt);
        this.list.addEventListener('focusin', pointAt);
        this.list.addEventListener('mouseleave', () => this.options.onPoint(null));
        this.list.addEventListener('focusout', () => this.options.onPoint(null));
        this.setFolded(false);
        const toggle = (event) => {
            const item = event.target.closest('li[data-biome]');
            if (item) {
                event.preventDefault();
                this.options.onToggle(Number(item.dataset.biome));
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

    setFolded(folded) {
        this.folded = folded;
        this.box.classList.toggle('folded', folded);
        this.foldButton.setAttribute('aria-expanded', String(!folded));
        this.list.hidden = folded;
    },

    /** Shows the colours of a_Catalogue (another palette) from the next count on. */
    setCatalogue(catalogue) {
        this.catalogue = catalogue;
        this.paletteSelect.value = catalogue.palette;
        this.schedule();
    },

    setHighlight(biomeId) {
        this.highlight = biomeId;
        for (const item of this.list.children) {
            const highlighted = item.dataset.biome !== undefined && Number(item.dataset.biome) === biomeId;
            item.classList.toggle('highlighted', highlighted);
            if (item.dataset.biome !== undefined) {
                item.setAttribute('aria-pressed', String(highlighted));
            }
        }
    },

    refresh() {
        const counts = countViewPixels(this.map, this.options.layers);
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
            item.setAttribute('role', 'button');
            item.setAttribute('aria-pressed', String(entry.id === this.highlight));
            item.title = entry.name + ' (' + entry.ids + ') ' + entry.colour + ': click to highlight, again to show all';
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
