// The find box: the nearest block of a biome to the view's centre, then the next one, each shown at
// the centre of the view and marked with its distance. The server searches (api/find).

const L = window.L;

/** The marker's text: "Jungle (21): 1350 blocks". */
function markerText(result) {
    return result.name + ' (' + result.biome + '): ' + result.distance + ' blocks';
}

/**
 * A control with a biome field (completed from the catalogue's names), "Nearest" and "Next".
 * options.find(params) answers as /api/find does; options.centre() gives the view's centre block;
 * options.seed() the seed on view (null for the file's); options.show(x, z) puts a block at the
 * centre of the view.
 */
export const FindBox = L.Control.extend({
    options: { position: 'topleft', biomes: [], find: null, centre: null, seed: null, show: null },

    initialize(options) {
        L.setOptions(this, options);
        this.search = null; // {biome, x, z, seed, shown}: the search that Next goes on with
        this.marker = null;
        this.result = null;
    },

    onAdd(map) {
        this.map = map;
        const box = L.DomUtil.create('form', 'search-control find-box');
        box.autocomplete = 'off';
        box.innerHTML =
            '<label>Find <input class="find-biome" type="text" size="16" list="find-biomes" ' +
            'placeholder="biome, e.g. Jungle" title="A biome name or id; several separated by commas"></label>' +
            '<datalist id="find-biomes"></datalist>' +
            '<button class="find-nearest" type="button" title="The nearest block of the biome to the centre of the view">Nearest</button>' +
            '<button class="find-next" type="button" disabled title="The next nearest, at least 256 blocks from those shown">Next</button>' +
            '<div class="find-status" aria-live="polite" hidden></div>';
        const names = box.querySelector('datalist');
        for (const biome of this.options.biomes) {
            const option = document.createElement('option');
            option.value = biome.name;
            names.appendChild(option);
        }
        this.input = box.querySelector('.find-biome');
        this.nextButton = box.querySelector('.find-next');
        this.status = box.querySelector('.find-status');
        L.DomEvent.disableClickPropagation(box);
        L.DomEvent.disableScrollPropagation(box);
        L.DomEvent.on(box, 'submit', (event) => { L.DomEvent.preventDefault(event); this.nearest(); });
        L.DomEvent.on(box.querySelector('.find-nearest'), 'click', () => this.nearest());
        L.DomEvent.on(this.nextButton, 'click', () => this.next());
        L.DomEvent.on(this.input, 'input', () => { this.nextButton.disabled = true; });
        return box;
    },

    onRemove() {
        this.clearMarker();
    },

    /** Starts a search at the view's centre. */
    nearest() {
        const biome = this.input.value.trim();
        if (biome === '') {
            this.say('Type a biome name first.');
            return;
        }
        const centre = this.options.centre();
        this.search = { biome, x: Math.floor(centre.x), z: Math.floor(centre.z), seed: this.options.seed(), shown: 0 };
        this.next();
    },

    /** Shows the search's next result: the server is asked for one result more than are shown. */
    next() {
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
