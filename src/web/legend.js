// The legend: the biomes in the view with their colours and shares of its pixels, counted from the
// drawn tiles. Clicking a biome highlights it; clicking it again clears the highlight.

import { pixelHex } from './catalogue.js';
import { TileSize } from './tiles.js';
import { viewOrigin } from './view.js';

/** Pixel counts per colour of the loaded pixels of a_Layers' tiles inside the view. */
function countViewPixels(map, layers) {
    const zoom = map.getZoom();
    const origin = viewOrigin(map);
    const size = map.getSize();
    const counts = new Map();
    const firstTileX = Math.floor(origin.x / TileSize);
    const firstTileY = Math.floor(origin.y / TileSize);
    const lastTileX = Math.floor((origin.x + size.x - 1) / TileSize);
    const lastTileY = Math.floor((origin.y + size.y - 1) / TileSize);
    for (let tileY = firstTileY; tileY <= lastTileY; ++tileY) {
        for (let tileX = firstTileX; tileX <= lastTileX; ++tileX) {
            const pixels = layers.tilePixels(tileX, tileY, zoom);
            if (!pixels) {
                continue;
            }
            const left = Math.max(origin.x - tileX * TileSize, 0);
            const top = Math.max(origin.y - tileY * TileSize, 0);
            const right = Math.min(origin.x + size.x - tileX * TileSize, TileSize);
            const bottom = Math.min(origin.y + size.y - tileY * TileSize, TileSize);
            for (let y = top; y < bottom; ++y) {
                // Runs of one colour are long in a biome map: count them without a map look-up per pixel.
                let run = pixels[y * TileSize + left];
                let runStart = left;
                for (let x = left + 1; x <= right; ++x) {
                    const value = x < right ? pixels[y * TileSize + x] : -1;
                    if (value !== run) {
                        counts.set(run, (counts.get(run) || 0) + x - runStart);
                        run = value;
                        runStart = x;
                    }
                }
            }
        }
    }
    return counts;
}

export class Legend {
    /** a_Options: map, layers (a BiomeLayers), catalogue, list (the <ol>), onToggle(biomeId). */
    constructor({ map, layers, catalogue, list, onToggle }) {
        this.map = map;
        this.layers = layers;
        this.catalogue = catalogue;
        this.list = list;
        this.onToggle = onToggle;
        this.highlight = null;
        this.timer = null;
        const toggle = (event) => {
            const item = event.target.closest('li[data-biome]');
            if (item) {
                event.preventDefault();
                this.onToggle(Number(item.dataset.biome));
            }
        };
        list.addEventListener('click', toggle);
        list.addEventListener('keydown', (event) => {
            if (event.key === 'Enter' || event.key === ' ') {
                toggle(event);
            }
        });
        map.on('moveend zoomend', () => this.schedule());
    }

    /** Counts again soon; many tiles arriving together lead to one count. */
    schedule() {
        if (this.timer === null) {
            this.timer = setTimeout(() => {
                this.timer = null;
                this.refresh();
            }, 50);
        }
    }

    /** True when no count is waiting to be made. */
    settled() {
        return this.timer === null;
    }

    setHighlight(biomeId) {
        this.highlight = biomeId;
        for (const item of this.list.children) {
            item.classList.toggle('highlighted', Number(item.dataset.biome) === biomeId);
        }
    }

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
    }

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
    }
}
