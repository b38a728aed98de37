// The tools panel: go to a block, and in live mode another seed and Save.

import { bindGoToField } from './goto.js';
import { addFold, element, Panel } from './panel.js';
import { bindSeedField } from './seed.js';

/** Options: live, onGoTo({x, z}), and in live mode onSeed(seed or null) and onSave() (a promise). */
export const ToolsPanel = Panel.extend({
    options: {
        position: 'topright',
        id: 'tools',
        className: 'tools-panel',
        tagName: 'form',
        label: 'Tools',
    },

    build(box) {
        box.autocomplete = 'off';
        // On a narrow screen the panel folds into its button.
        const fields = element('div', { id: 'tools-fields', className: 'tools-fields fold-body' }, box);
        const setOpen = addFold(box, fields, { id: 'tools-fold', className: 'narrow-only', textContent: 'Tools' });
        setOpen(false);
        this.setOpen = setOpen;
        box.addEventListener('submit', (event) => event.preventDefault());
        const { live, onGoTo, onSeed, onSave } = this.options;
        const goTo = this.goToField = element('input', {
            id: 'goto', type: 'text', placeholder: 'X, Z', size: 14, title: 'Block X, Z; Enter jumps there',
        });
        element('label', { textContent: 'Go to ' }, fields).append(goTo);
        const showProblem = (text) => this.showProblem(text);
        bindGoToField(goTo, { onGoTo, onProblem: showProblem });
        // The live-only controls are there but hidden in a static map's page (body.static-mode).
        this.seedField = element('input', {
            id: 'seed', type: 'text', placeholder: 'from file', size: 11,
            title: "View the same settings with another seed; empty uses the file's seed",
        });
        element('label', { className: 'live-only', textContent: 'Seed ' }, fields).append(this.seedField);
        const save = element('button', {
            id: 'save', className: 'live-only', type: 'button', textContent: 'Save PNG',
            title: "Download the current view as a PNG of the window's size",
        }, fields);
        if (live) {
            bindSeedField(this.seedField, { onSeed, onProblem: showProblem });
            save.addEventListener('click', () => {
                showProblem(null);
                onSave().catch((error) => showProblem('Save failed: ' + error.message));
            });
        }
        this.message = element('div', { id: 'tools-message', className: 'message error', hidden: true, role: 'alert' }, fields);
    },

    /** Puts the keyboard in the go-to field, unfolding the panel if it is folded. */
    focusGoTo() {
        this.setOpen(true);
        this.goToField.focus();
    },

    /** Shows the page's seed (null for the file's) in the seed field. */
    setSeed(seed) {
        this.seedField.value = seed === null ? '' : String(seed);
    },

    showProblem(text) {
        this.message.textContent = text || '';
        this.message.hidden = !text;
    },
});
