// The seed finder: seeds whose world has a biome within a radius of the origin or of the view's
// centre, listed as the server finds them (api/seeds, a stream of server-sent events). A click on
// a seed shows the map with that seed.

import { biomeNames } from './findbox.js';
import { addFold, element, Panel } from './panel.js';

/**
 * A panel with a biome, a radius, the place to measure from and Search/Stop, folded into its button
 * until it is wanted, so that it covers little of the map. options.seeds(params) opens the event
 * stream (an EventSource); options.centre() gives the view's centre block; options.onSeed(seed)
 * shows a seed.
 */
export const SeedFinder = Panel.extend({
    options: {
        position: 'topright',
        id: 'seed-finder',
        className: 'seed-finder',
        tagName: 'form',
        label: 'Find seeds',
        biomes: [],
        seeds: null,
        centre: null,
        onSeed: null,
    },

    initialize(options) {
        Panel.prototype.initialize.call(this, options);
        this.stream = null;
    },

    build(box) {
        box.autocomplete = 'off';
        const body = element('div', { id: 'seeds-body', className: 'seeds-body fold-body' }, box);
        this.setOpen = addFold(box, body, { className: 'seeds-toggle', textContent: 'Find seeds',
            title: 'Seeds whose world has a biome near the origin or the view (E)' });
        this.setOpen(false);
        this.field = element('input', { id: 'seeds-biome', className: 'seeds-biome', type: 'text', size: 12,
            placeholder: 'e.g. Jungle' });
        this.field.setAttribute('list', 'seed-biomes');
        element('label', { className: 'seeds-biome-label', textContent: 'Biome ' }, body).append(this.field);
        biomeNames('seed-biomes', this.options.biomes, body);
        this.radius = element('input', { className: 'seeds-radius', type: 'number', min: 0, max: 100000,
            value: 256, size: 6 });
        const within = element('label', { textContent: 'within ' }, body);
        within.append(this.radius, ' blocks');
        this.around = element('select', { className: 'seeds-around' });
        element('option', { value: 'origin', textContent: 'the origin' }, this.around);
        element('option', { value: 'centre', textContent: 'the view\u2019s centre' }, this.around);
        element('label', { textContent: 'of ' }, body).append(this.around);
        this.button = element('button', { className: 'seeds-run', type: 'submit', textContent: 'Search' }, body);
        this.status = element('div', { className: 'seeds-status', 'aria-live': 'polite' }, body);
        this.list = element('ol', { className: 'seeds-list', 'aria-label': 'Seeds found' }, body);
        box.addEventListener('submit', (event) => {
            event.preventDefault();
            if (this.stream) {
                this.stop('Stopped.');
            } else {
                this.start();
            }
        });
        const show = (event) => {
            const item = event.target.closest('li[data-seed]');
            if (item && (event.type === 'click' || event.key === 'Enter' || event.key === ' ')) {
                event.preventDefault();
                this.options.onSeed(Number(item.dataset.seed));
            }
        };
        this.list.addEventListener('click', show);
        this.list.addEventListener('keydown', show);
    },

    onRemove(map) {
        Panel.prototype.onRemove.call(this, map);
        this.stop(null);
    },

    start() {
        const biome = this.field.value.trim();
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

    /** Lists a match in two short lines, the seed and the distance above the biome's place. */
    addMatch(match) {
        const evidence = match.conditions[0];
        const item = element('li', { tabIndex: 0, title: 'Show seed ' + match.seed, 'data-seed': String(match.seed) });
        element('span', { className: 'seed-number', textContent: String(match.seed) }, item);
        element('span', { className: 'seed-distance', textContent: evidence.distance + ' blocks' }, item);
        element('span', { className: 'seed-place', textContent: evidence.name + ' at ' + evidence.x + ', ' + evidence.z },
            item);
        this.list.append(item);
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
