// The world's state on the page: generator, seed and generation, the configuration warnings and the
// error of a failed reload; in live mode kept current through the server's event stream.

import { element, Panel } from './panel.js';

/** The status panel: {generation, seed, generator, warnings, error} of the world, and connection problems. */
export const WorldStatus = Panel.extend({
    options: {
        position: 'topleft',
        id: 'status',
        className: 'status-panel',
        label: 'World',
    },

    initialize(options) {
        Panel.prototype.initialize.call(this, options);
        this.world = null;
        this.seed = null;
        this.connectionProblem = null;
    },

    build(box) {
        this.elements = {
            summary: element('div', { id: 'world-summary' }, box),
            error: element('div', { id: 'world-error', className: 'message error', hidden: true, role: 'alert' }, box),
            warnings: element('ul', { id: 'world-warnings', className: 'message warning', hidden: true }, box),
        };
        this.render();
    },

    /** a_World: {generation, seed, generator, warnings, error}. */
    show(world) {
        this.world = world;
        this.render();
    },

    /** The page's own seed, or null for the file's. */
    setSeed(seed) {
        this.seed = seed;
        this.render();
    },

    setConnectionProblem(text) {
        this.connectionProblem = text;
        this.render();
    },

    render() {
        if (!this.elements) {
            return;
        }
        const world = this.world || { generator: '…', seed: '…', generation: '…', warnings: [], error: null };
        const seed = this.seed;
        const seedText = seed === null ? 'seed ' + world.seed : 'seed ' + seed + ' (file: ' + world.seed + ')';
        this.elements.summary.textContent = world.generator + ' · ' + seedText;
        this.elements.summary.title = 'Generation ' + world.generation + ' of the world file';
        const errors = [];
        if (world.error) {
            errors.push('The world file could not be read again: ' + world.error + '. Showing the last good map.');
        }
        if (this.connectionProblem) {
            errors.push(this.connectionProblem);
        }
        this.elements.error.textContent = errors.join(' ');
        this.elements.error.hidden = errors.length === 0;
        const warnings = world.warnings || [];
        this.elements.warnings.replaceChildren(
            ...warnings.map((text) => {
                const item = document.createElement('li');
                item.textContent = text;
                return item;
            })
        );
        this.elements.warnings.hidden = warnings.length === 0;
    },
});

/**
 * Follows the server's events: onWorld(world) after each successful reload and after each failed
 * one (the world then holds the error), and again whenever the stream (re)connects, since a reload
 * may have happened while it was down. onConnection(problem) reports a lost stream (or null).
 */
export function followWorld({ eventsAddress, fetchWorld, onWorld, onConnection }) {
    // A stream that the server turned away (all of its streams taken, or the server gone) is closed
    // for good; a new one is opened after a pause that doubles up to the longest.
    const firstRetryMs = 1000;
    const longestRetryMs = 30000;
    let events = null;
    let retryMs = firstRetryMs;
    let retry = null;
    const deliver = (event) => {
        try {
            onWorld(JSON.parse(event.data));
        } catch (ignored) {
            // A malformed event changes nothing; the next one or a reconnection brings the state.
        }
    };
    const connect = () => {
        retry = null;
        events = new EventSource(eventsAddress);
        events.addEventListener('generation', deliver);
        events.addEventListener('error', (event) => {
            if (event.data) {
                deliver(event);
                return;
            }
            onConnection('Lost the connection to the server; retrying.');
            if (events.readyState === EventSource.CLOSED && retry === null) {
                retry = setTimeout(connect, retryMs);
                retryMs = Math.min(2 * retryMs, longestRetryMs);
            }
        });
        events.addEventListener('open', () => {
            retryMs = firstRetryMs;
            onConnection(null);
            // A reload may have happened while the stream was down.
            fetchWorld().then(onWorld, () => {});
        });
    };
    // A browser holds few connections to one server; a page that is left (or kept for the back
    // button) gives its stream back, and takes a new one if it is shown again.
    window.addEventListener('pagehide', () => {
        clearTimeout(retry);
        retry = null;
        events.close();
    });
    window.addEventListener('pageshow', (event) => {
        if (event.persisted) {
            connect();
        }
    });
    connect();
}
