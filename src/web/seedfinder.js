// The seed finder: seeds whose world has a biome within a radius of the origin or of the view's
// centre, listed as the server finds them (api/seeds, a stream of server-sent events). A click on
// a seed shows the map with that seed.

const L = window.L;

/**
 * A panel with a biome, a radius, the place to measure from and Search/Stop. options.seeds(params)
 * opens the event stream (an EventSource); options.centre() gives the view's centre block;
 * options.onSeed(seed) shows a seed.
 */
export const SeedFinder = L.Control.extend({
    options: { position: 'topleft', biomes: [], seeds: null, centre: null, onSeed: null },

    initialize(options) {
        L.setOptions(this, options);
        this.stream = null;
    },

    onAdd() {
        const panel = L.DomUtil.create('form', 'search-control seed-finder');
        panel.autocomplete = 'off';
        // Folded to one button until it is wanted, so that it covers little of the map.
        panel.innerHTML =
            '<button class="seeds-toggle" type="button" aria-expanded="false">Find seeds\u2026</button>' +
            '<div class="seeds-body" hidden>' +
            '<label>Biome <input class="seeds-biome" type="text" size="14" list="seed-biomes" placeholder="e.g. Jungle"></label>' +
            '<datalist id="seed-biomes"></datalist>' +
            '<label>within <input class="seeds-radius" type="number" min="0" max="100000" value="256" size="6"> blocks</label>' +
            '<label>of <select class="seeds-around"><option value="origin">the origin</option>' +
            '<option value="centre">the view\u2019s centre</option></select></label>' +
            '<button class="seeds-run" type="submit">Search</button>' +
            '<div class="seeds-status" aria-live="polite"></div>' +
            '<ol class="seeds-list"></ol>' +
            '</div>';
        const names = panel.querySelector('datalist');
        for (const biome of this.options.biomes) {
            const option = document.createElement('option');
            option.value = biome.name;
            names.appendChild(option);
        }
        this.biome = panel.querySelector('.seeds-biome');
        this.radius = panel.querySelector('.seeds-radius');
        this.around = panel.querySelector('.seeds-around');
        this.button = panel.querySelector('.seeds-run');
        this.status = panel.querySelector('.seeds-status');
        this.list = panel.querySelector('.seeds-list');
        const toggle = panel.querySelector('.seeds-toggle');
        const body = panel.querySelector('.seeds-body');
        L.DomEvent.on(toggle, 'click', () => {
            body.hidden = !body.hidden;
            toggle.setAttribute('aria-expanded', String(!body.hidden));
        });
        L.DomEvent.disableClickPropagation(panel);
        L.DomEvent.disableScrollPropagation(panel);
        L.DomEvent.on(panel, 'submit', (event) => {
            L.DomEvent.preventDefault(event);
            if (this.stream) {
                this.stop('Stopped.');
            } else {
                this.start();
            }
        });
        L.DomEvent.on(this.list, 'click', (event) => {
            const item = event.target.closest('li[data-seed]');
            if (item) {
                this.options.onSeed(Number(item.dataset.seed));
            }
        });
        return panel;
    },

    onRemove() {
        this.stop(null);
    },

    start() {
        const biome = this.biome.value.trim();
        const radius = this.radius.value.trim();
        if (biome === '' || !/^\d+$/.test(radius)) {
            this.status.textContent = 'Give a biome and a radius in whole blocks.';
            return;
        }
        let where = biome.replace(/\s+/g, '') + ' within ' + radius;
        if (this.around.value === 'centre') {
            const centre = this.options.centre();
            where += ' of ' + Math.floor(centre.x) + ',' + Math.floor(centre.z);
        }
        this.list.textContent = '';
        this.status.textContent = 'Searching…';
        this.button.textContent = 'Stop';
        const stream = this.options.seeds({ where });
        this.stream = stream;
        stream.addEventListener('match', (event) => this.addMatch(JSON.parse(event.data)));
        stream.addEventListener('summary', (event) => {
            const summary = JSON.parse(event.data);
            this.stop(summary.matches + ' found in ' + summary.checked + ' seeds' +
                (summary.complete ? '.' : '; the search budget ran out.'));
        });
        stream.addEventListener('problem', (event) => this.stop(JSON.parse(event.data).error));
        stream.onerror = () => {
            if (this.stream === stream) {
                this.stop('The search was interrupted.');
            }
        };
    },

    addMatch(match) {
        const item = document.createElement('li');
        item.dataset.seed = String(match.seed);
        const evidence = match.conditions[0];
        item.textContent = match.seed + ': ' + evidence.name + ' at ' + evidence.x + ', ' + evidence.z +
            ' (' + evidence.distance + ' blocks)';
        item.title = 'Show seed ' + match.seed;
        this.list.appendChild(item);
    },

    stop(message) {
        if (this.stream) {
            this.stream.close();
            this.stream = null;
        }
        if (this.button) {
            this.button.textContent = 'Search';
        }
        if (message !== null && this.status) {
            this.status.textContent = message;
        }
    },
});
