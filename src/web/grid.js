// The grid overlay: chunk lines every 16 blocks and region lines every 512 blocks, each kind drawn
// only at zooms where its lines lie far enough apart to read, with block coordinates along the
// bottom and left edges of the view.

import { TileSize } from './tiles.js';
import { viewOrigin } from './view.js';

const L = window.L;

export const ChunkBlocks = 16;
export const RegionBlocks = 512;
/** Lines closer than this many pixels would turn the map grey: they are left out. */
export const MinLineSpacing = 12;
/** Labels stand at least this far apart. */
const MinLabelSpacing = 90;

/** The room a label takes at most, in pixels, with its distance from its line. */
const LabelWidth = 80;
const LabelHeight = 20;

/** The boxes [x0, y0, x1, y1] of the map's controls, in the map container's pixels. */
function controlBoxes(map) {
    const container = map.getContainer().getBoundingClientRect();
    return Array.from(map.getContainer().querySelectorAll('.leaflet-control'), (control) => {
        const box = control.getBoundingClientRect();
        return [box.left - container.left, box.top - container.top, box.right - container.left, box.bottom - container.top];
    }).filter(([x0, y0, x1, y1]) => x1 > x0 && y1 > y0);
}

function overlaps(a, b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

/** The kinds of line that are legible at a_Zoom: [{blocks, style}], finest first. */
export function legibleLines(zoom) {
    return [
        { blocks: ChunkBlocks, style: 'rgba(0, 0, 0, 0.28)' },
        { blocks: RegionBlocks, style: 'rgba(0, 0, 0, 0.75)' },
    ].filter((line) => line.blocks * 2 ** zoom >= MinLineSpacing);
}

/** Positions within [0, TileSize) of the lines every a_Spacing world pixels, in a tile starting at a_Start. */
function linePositions(start, spacing) {
    const positions = [];
    for (let p = ((-start % spacing) + spacing) % spacing; p < TileSize; p += spacing) {
        positions.push(p);
    }
    return positions;
}

/** The lines, one canvas per tile: a line is the first pixel row or column of its chunk or region. */
const GridLines = L.GridLayer.extend({
    options: {
        tileSize: TileSize,
        className: 'grid-layer',
        pane: 'overlayPane',
    },

    createTile(coords) {
        const tile = L.DomUtil.create('canvas', 'grid-tile');
        tile.width = TileSize;
        tile.height = TileSize;
        const context = tile.getContext('2d');
        for (const line of legibleLines(coords.z)) {
            const spacing = line.blocks * 2 ** coords.z;
            context.fillStyle = line.style;
            for (const x of linePositions(coords.x * TileSize, spacing)) {
                context.fillRect(x, 0, 1, TileSize);
            }
            for (const y of linePositions(coords.y * TileSize, spacing)) {
                context.fillRect(0, y, TileSize, 1);
            }
        }
        return tile;
    },
});

/** The grid: its lines and the coordinate labels of the lines at the view's edges. */
export const GridOverlay = L.Layer.extend({
    /** a_Options: minZoom and maxZoom of the map. */
    initialize(options) {
        this.lines = new GridLines(options);
        this.labels = null;
    },

    onAdd(map) {
        if (!map.getPane('gridLabels')) {
            map.createPane('gridLabels').style.zIndex = 640;
        }
        this.map = map;
        this.labels = L.DomUtil.create('div', 'grid-labels', map.getPane('gridLabels'));
        this.lines.addTo(map);
        map.on('move zoomend viewreset resize controladded controlremoved', this.placeLabels, this);
        this.placeLabels();
    },

    onRemove(map) {
        map.off('move zoomend viewreset resize controladded controlremoved', this.placeLabels, this);
        map.removeLayer(this.lines);
        L.DomUtil.remove(this.labels);
        this.labels = null;
    },

    placeLabels() {
        const map = this.map;
        if (!this.labels) {
            return;
        }
        const zoom = map.getZoom();
        const scale = 2 ** zoom;
        const lines = legibleLines(zoom);
        const labels = [];
        if (lines.length) {
            let step = lines[0].blocks;
            while (step * scale < MinLabelSpacing) {
                step *= 2;
            }
            const origin = viewOrigin(map);
            const size = map.getSize();
            const covered = controlBoxes(map);
            const label = (text, containerPoint, className, box) => {
                // A label half hidden under a panel or a button reads as clutter: it is left out.
                if (covered.some((control) => overlaps(control, box))) {
                    return;
                }
                const item = L.DomUtil.create('span', 'grid-label ' + className);
                item.textContent = text;
                L.DomUtil.setPosition(item, map.containerPointToLayerPoint(containerPoint).round());
                labels.push(item);
            };
            for (let x = Math.ceil(origin.x / scale / step) * step; x * scale < origin.x + size.x; x += step) {
                const left = x * scale - origin.x;
                label('X ' + x, [left, size.y], 'grid-label-x', [left, size.y - LabelHeight, left + LabelWidth, size.y]);
            }
            for (let z = Math.ceil(origin.y / scale / step) * step; z * scale < origin.y + size.y; z += step) {
                const top = z * scale - origin.y;
                label('Z ' + z, [0, top], 'grid-label-z', [0, top, LabelWidth, top + LabelHeight]);
            }
        }
        this.labels.replaceChildren(...labels);
    },

});
