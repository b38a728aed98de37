// Markers: named blocks on the map and a panel that lists them, to jump to one or delete it. The
// page keeps the list in its address; this module only shows it.

import { element, Panel } from './panel.js';

const L = window.L;

/** The map position of the middle of block (x, z). */
export function blockCentre(x, z) {
    return L.latLng(z + 0.5, x + 0.5);
}

function describe(marker) {
    return (marker.name || 'Marker') + ' (' + marker.x + ', ' + marker.z + ')';
}

/** The markers on the map: a small pin with the name beside it. */
export const MarkerLayer = L.LayerGroup.extend({
    /** Shows a_Markers ([{x, z, name}]) instead of the ones shown. */
    setMarkers(markers) {
        this.clearLayers();
        for (const marker of markers) {
            const pin = L.marker(blockCentre(marker.x, marker.z), {
                icon: L.divIcon({ className: 'block-marker', iconSize: [14, 14], iconAnchor: [7, 7] }),
                title: describe(marker),
                alt: describe(marker),
                keyboard: false,
            });
            if (marker.name) {
                pin.bindTooltip(marker.name, { permanent: true, direction: 'right', offset: [6, 0], className: 'marker-name' });
            }
            this.addLayer(pin);
        }
    },
});

/** The list of markers: each one's button jumps there, its × deletes it. Options: onJump(marker), onDelete(index). */
export const MarkersPanel = Panel.extend({
    options: {
        position: 'topright',
        id: 'markers',
        className: 'markers-panel',
        label: 'Markers',
    },

    build(box) {
        element('div', { className: 'panel-title', textContent: 'Markers' }, box);
        this.empty = element('p', { className: 'markers-empty',
            textContent: 'None yet: right-click or long-press the map to place one.' }, box);
        this.list = element('ul', { id: 'marker-list' }, box);
        this.setMarkers(this.markers || []);
    },

    setMarkers(markers) {
        this.markers = markers;
        if (!this.list) {
            return;
        }
        this.empty.hidden = markers.length > 0;
        this.list.replaceChildren(...markers.map((marker, index) => {
            const item = element('li', { 'data-x': marker.x, 'data-z': marker.z });
            const jump = element('button', { type: 'button', className: 'marker-jump', textContent: describe(marker),
                title: 'Show ' + describe(marker) }, item);
            jump.addEventListener('click', () => this.options.onJump(marker));
            const remove = element('button', { type: 'button', className: 'marker-delete', textContent: '×',
                'aria-label': 'Delete ' + describe(marker), title: 'Delete ' + describe(marker) }, item);
            remove.addEventListener('click', () => this.options.onDelete(index));
            return item;
        }));
    },
});
