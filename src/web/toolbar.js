// The map's tool buttons under the zoom buttons, in the same style: grid, scale bar, ruler, markers
// and the keyboard shortcuts. Switches show their state (aria-pressed).

const L = window.L;

/** The buttons' pictures, drawn in the text colour (fixed markup of this file only). */
const Icons = {
    grid: '<svg viewBox="0 0 18 18" aria-hidden="true"><path d="M1 6h16M1 12h16M6 1v16M12 1v16"/></svg>',
    scale: '<svg viewBox="0 0 18 18" aria-hidden="true"><path d="M1 7v5h16V7M5 12v-3M9 12V8M13 12v-3"/></svg>',
    ruler: '<svg viewBox="0 0 18 18" aria-hidden="true"><path d="M2 13L13 2l3 3L5 16z M5 10l2 2M7.5 7.5l2 2M10 5l2 2"/></svg>',
    markers: '<svg viewBox="0 0 18 18" aria-hidden="true"><path d="M9 17s5-5.5 5-9.5a5 5 0 0 0-10 0C4 11.5 9 17 9 17z"/><circle cx="9" cy="7.5" r="1.8"/></svg>',
    help: '<svg viewBox="0 0 18 18" aria-hidden="true"><path d="M6 6.5a3 3 0 1 1 4.2 2.7C9.4 9.6 9 10.2 9 11v1"/><circle cx="9" cy="15" r="0.6"/></svg>',
};

export const Toolbar = L.Control.extend({
    options: {
        position: 'topleft',
    },

    /**
     * a_Options.buttons: [{id, icon, label, key, onClick}]: icon is the name of one of Icons, label the
     * accessible name and key the shortcut.
     */
    initialize(options) {
        L.setOptions(this, options);
        this.buttons = new Map();
    },

    onAdd() {
        const bar = L.DomUtil.create('div', 'leaflet-bar map-toolbar');
        bar.setAttribute('role', 'toolbar');
        bar.setAttribute('aria-label', 'Map tools');
        for (const { id, icon, label, key, onClick } of this.options.buttons) {
            const button = L.DomUtil.create('button', 'map-tool', bar);
            button.type = 'button';
            button.id = id;
            button.innerHTML = Icons[icon];
            button.setAttribute('aria-label', label);
            button.title = label + (key ? ' (' + key + ')' : '');
            L.DomEvent.on(button, 'click', (event) => {
                L.DomEvent.stop(event);
                onClick();
            });
            this.buttons.set(id, button);
        }
        L.DomEvent.disableClickPropagation(bar);
        return bar;
    },

    /** Shows whether the switch a_Id is on. */
    setPressed(id, pressed) {
        const button = this.buttons.get(id);
        if (button) {
            button.setAttribute('aria-pressed', String(pressed));
        }
    },
});
