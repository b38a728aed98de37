// A short notice that goes away by itself, e.g. that the world file changed and what changed in it.

import { Panel } from './panel.js';

const NoticeMs = 6000;

/** What changed from world a_Before to world a_After ({seed, generator, warnings}), in a few words. */
export function describeChange(before, after) {
    const changes = [];
    if (before.generator !== after.generator) {
        changes.push('generator ' + before.generator + ' → ' + after.generator);
    }
    if (before.seed !== after.seed) {
        changes.push('seed ' + before.seed + ' → ' + after.seed);
    }
    const warnings = (after.warnings || []).length;
    if (warnings !== (before.warnings || []).length) {
        changes.push(warnings === 0 ? 'no warnings' : warnings === 1 ? '1 warning' : warnings + ' warnings');
    }
    return 'The world file changed' + (changes.length ? ': ' + changes.join(', ') : '; the map is redrawn');
}

export const Notice = Panel.extend({
    options: {
        // The last corner lies above the others; the notice itself stands at the top of the view.
        position: 'bottomright',
        id: 'notice',
        className: 'notice-panel',
    },

    build(box) {
        box.setAttribute('role', 'status');
        box.hidden = true;
        this.timer = null;
    },

    say(text) {
        this.box.textContent = text;
        this.box.hidden = false;
        clearTimeout(this.timer);
        this.timer = setTimeout(() => {
            this.box.hidden = true;
            this.timer = null;
        }, NoticeMs);
    },
});
