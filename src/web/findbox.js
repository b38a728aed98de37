// The find box: the nearest block of a biome to the view's centre, then the next one, each shown at
// the centre of the view and marked with its distance. The server searches (api/find).

import { addFold, element, Panel } from './panel.js';

const L = window.L;

/** The marker's text: "Jungle (21): 1350 blocks". */
function markerText(result) {
    return result.name + ' (' + result.biome + '): ' + result.distance + ' blocks';
}

/** A datalist of the catalogue's biome names for a biome field, appended to a_Parent. */
export function biomeNames(id, biomes, parent) {
    const names = element('datalist', { id }, parent);
    for (const biome of biomes) {
        element('option', { value: biome.name }, names);
    }
    return names;
}

/**
 * A panel with a biome field (completed from the catalogue's names), "Nearest" and "Next"; on a
 * narrow screen it folds into its button. options.find(params) answers as /api/find does;
 * options.centre() gives the view's centre block; options.seed() the seed on view (null for the
 * file's); options.show(x, z) puts a block at the centre of the view.
 */
export const FindBox = Panel.extend({
    options: {
        position: 'topright',
        id: 'find',
        className: 'find-panel',
        tagName: 'form',
        label: 'Find a biome',
        biomes: [],
        find: null,
        centre: null,
        seed: null,
        show: null,
    },

    initialize(options) {
        Panel.prototype.initialize.call(this, options);
        this.search = null; // {biome, x, z, seed, shown}: the search that Next goes on with
        this.marker = null;
        this.result = null;
    },

    build(box, map) {
        this.map = map;
        box.autocomplete = 'off';
        const fields = element('div', { id: 'find-fields', className: 'find-fields fold-body' }, box);
        this.setOpen = addFold(box, fields, { id: 'find-fold', className: 'narrow-only', textContent: 'Find' });
        this.setOpen(false);
        // One row, so that the panel is low: the field's placeholder and accessible name say what it is for.
        this.field = element('input', {
            id: 'find-biome', className: 'find-biome', type: 'text', size: 12, placeholder: 'Find a biome',
            title: 'A biome name or id; several separated by commas (F)', 'aria-label': 'Biome to find',
        }, fields);
        this.field.setAttribute('list', 'find-biomes');
        biomeNames('find-biomes', this.options.biomes, fields);
        element('button', { className: 'find-nearest', type: 'submit', textContent: 'Nearest',
            title: 'The nearest block of the biome to the centre of the view' }, fields);
        this.nextButton = element('button', { className: 'find-next', type: 'button', textContent: 'Next',
            disabled: true, title: 'The next nearest, at least 256 blocks from those shown (N)' }, fields);
        this.status = element('div', { className: 'find-status', 'aria-live': 'polite', hidden: true }, fields);
        box.addEventListener('submit', (event) => {
            event.preventDefault();
            this.nearest();
        });
        this.nextButton.addEventListener('click', () => this.advance());
        this.field.addEventListener('input', () => { this.nextButton.disabled = true; });
    },

    onRemove(map) {
        Panel.prototype.onRemove.call(this, map);
        this.clearMarker();
    },

    /** Starts a search at the view's centre. */
    nearest() {
        const biome = this.field.value.trim();
        if (biome === '') {
            this.say('Type a biome name first.');
            return;
        }
        const centre = this.options.centre();
        this.search = { biome, x: Math.floor(centre.x), z: Math.floor(centre.z), seed: this.options.seed(), shown: 0 };
        this.advance();
    },

    /** Goes on with the search, as the Next button does, when it can. */
    next() {
        if (!this.nextButton.disabled) {
            this.advance();
        }
    },

    /** Shows the search's next result: the server is asked for one result more than are shown. */
    advance() {
        const search = this.search;
        if (search === null) {
            return;
        }
        const count = search.shown + 1;
        this.say('Searching…');
        this.nextButton.disabled = true;
        this.options
            .find({ biome: search.biome, x: search.x, z: search.z, count, seed: search.seed })
            .then((answer) => {
                if (search !== this.search) {
                    return; // a newer search has started
                }
                if (answer.results.length < count) {
                    this.say(answer.complete
                        ? (count === 1 ? 'None' : 'No further one') + ' within ' + answer.radius + ' blocks.'
                        : 'Not found within the search budget; try a smaller area.');
                    return;
                }
                search.shown = count;
                this.showResult(answer.results[count - 1]);
                this.nextButton.disabled = false;
            })
            .catch((error) => this.say('Find failed: ' + error.message));
    },

    showResult(result) {
        this.result = result;
        this.clearMarker();
        this.options.show(result.x, result.z);
        // The block's square: its corner at (x, z), one block wide.
        const centre = L.latLng(result.z + 0.5, result.x + 0.5);
        this.marker = L.circleMarker(centre, { radius: 7, weight: 2, color: '#fff', fillColor: '#e03', fillOpacity: 0.9 })
            .bindTooltip(markerText(result), { permanent: true, direction: 'top', offset: [0, -8], className: 'find-tooltip' })
            .addTo(this.map);
        this.say(result.name + ' (' + result.biome + ') at X ' + result.x + ', Z ' + result.z + ': ' +
            result.distance + ' blocks away (chunk ' + result.chunk_x + ', ' + result.chunk_z + ')');
    },

    /** The result on show and where its marker stands, for the page's tests; null before the first. */
    shown() {
        if (!this.result || !this.marker) {
            return null;
        }
        const at = this.marker.getLatLng();
        return { result: this.result, marker: { lat: at.lat, lng: at.lng }, text: this.marker.getTooltip().getContent() };
    },

    clearMarker() {
        if (this.marker) {
            this.marker.remove();
            this.marker = null;
        }
    },

    say(text) {
        this.status.textContent = text;
        this.status.hidden = !text;
    },
});
