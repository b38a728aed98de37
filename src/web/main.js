// Puts the page together: the map, its tiles, the panels (world status, tools, readout, legend,
// scale, markers, ruler, shortcuts), the grid and the edge of the world, and in live mode reload,
// seed, palette, save, the find box and the seed finder. config.js says which mode the page is in.
// The page's state is the map's and the address's: every change is written to the address, and the
// address can be read back.

import { DefaultPalette, eventsAddress, fetchBiomeAt, fetchWorld, findBiome, seedEvents, tileAddress } from './api.js';
import { BiomeCatalogue, pixelValue } from './catalogue.js';
import { ContextMenu } from './contextmenu.js';
import { CursorReadout } from './cursor.js';
import { EdgeLayer, isInWorld, WorldBounds } from './edge.js';
import { FindBox } from './findbox.js';
import { GridOverlay } from './grid.js';
import { HelpPanel } from './help.js';
import { BiomeLayers } from './layers.js';
import { Legend } from './legend.js';
import { MarkerLayer, MarkersPanel } from './markers.js';
import { describeChange, Notice } from './notice.js';
import { NarrowScreen } from './panel.js';
import { followWorld, WorldStatus } from './reload.js';
import { Ruler } from './ruler.js';
import { saveView } from './save.js';
import { ScaleBar } from './scale.js';
import { SeedFinder } from './seedfinder.js';
import { Toolbar } from './toolbar.js';
import { ToolsPanel } from './tools.js';
import { createMap, showCentre, viewCentre } from './view.js';
import { formatViewUrl, readViewUrl } from './viewurl.js';

const L = window.L;
const config = window.biomemapConfig;
const live = config.mode !== 'static';
document.body.classList.toggle('static-mode', !live);

// The palettes the page can switch between, the default first: a static folder holds one.
const palettes = config.palettes || [DefaultPalette];
const catalogues = new Map(palettes.map((name) => [name, new BiomeCatalogue(config.biomes, name)]));
const minZoom = live ? config.minZoom : Math.max(config.minZoom, config.zooms[0]);
const maxZoom = live ? config.maxZoom : Math.min(config.maxZoom, config.zooms[1]);
const clampZoom = (zoom) => Math.min(Math.max(zoom, minZoom), maxZoom);

const page = {
    generation: null,
    world: null,
    seed: null,
    highlight: null,
    palette: palettes[0],
    legendFolded: null,
    grid: false,
    scale: true,
    markers: [],
};
const catalogue = () => catalogues.get(page.palette);

const map = createMap(document.getElementById('map'), { minZoom, maxZoom });
// No tile is asked for beyond the blocks that exist; a static folder has the tiles of its area only.
const layerOptions = { minZoom, maxZoom, bounds: WorldBounds };
let home = { x: 0, z: 0 };
if (!live) {
    const area = config.area;
    layerOptions.bounds = L.latLngBounds([area.z0, area.x0], [area.z1 + 1, area.x1 + 1]);
    if (area.x0 > 0 || area.x1 < 0 || area.z0 > 0 || area.z1 < 0) {
        home = { x: Math.floor((area.x0 + area.x1) / 2), z: Math.floor((area.z0 + area.z1) / 2) };
    }
}
const layers = new BiomeLayers(map, layerOptions);
new EdgeLayer({ minZoom, maxZoom }).addTo(map);
const grid = new GridOverlay({ minZoom, maxZoom });
const markerLayer = new MarkerLayer().addTo(map);

/** The block at map position a_Latlng, or null beyond the edge of the world. */
function blockAt(latlng) {
    const x = Math.floor(latlng.lng);
    const z = Math.floor(latlng.lat);
    return isInWorld(x, z) ? { x, z } : null;
}

const isShown = (control) => {
    const box = control.getContainer();
    return Boolean(box && box.isConnected);
};

function writeUrl() {
    const centre = viewCentre(map);
    window.history.replaceState(null, '', formatViewUrl({
        ...page, x: centre.x, z: centre.z, zoom: map.getZoom(), defaultPalette: palettes[0],
    }));
}

function tileUrl(generation, seed, palette) {
    return (coords) => tileAddress({ generation, zoom: coords.z, x: coords.x, y: coords.y, seed, palette });
}

// Panels, in the order in which they stack in their corners (the top right's from the top down).
const status = new WorldStatus({ narrowPosition: 'bottomleft' });
const toolbar = new Toolbar({
    buttons: [
        { id: 'toggle-grid', icon: 'grid', label: 'Chunk and region grid', key: 'C', onClick: () => setGrid(!page.grid) },
        { id: 'toggle-scale', icon: 'scale', label: 'Scale bar', key: 'S', onClick: () => setScale(!page.scale) },
        { id: 'toggle-ruler', icon: 'ruler', label: 'Ruler', key: 'R', onClick: () => toggleRuler() },
        { id: 'toggle-markers', icon: 'markers', label: 'Markers', key: 'K', onClick: () => toggleMarkers() },
        { id: 'toggle-help', icon: 'help', label: 'Keyboard shortcuts', key: '?', onClick: () => toggleHelp() },
    ],
});
const tools = new ToolsPanel({
    live,
    onGoTo: ({ x, z }) => showCentre(map, x, z, map.getZoom()),
    onSeed: (seed) => setSeed(seed),
    onSave: () => saveView(map, { seed: page.seed, palette: page.palette }),
});
// The searches ask the server: a static map's page has neither.
const findBox = live ? new FindBox({
    biomes: config.biomes,
    find: findBiome,
    centre: () => viewCentre(map),
    seed: () => page.seed,
    show: (x, z) => showCentre(map, x, z, map.getZoom()),
}) : null;
const seedFinder = live ? new SeedFinder({
    biomes: config.biomes,
    seeds: seedEvents,
    centre: () => viewCentre(map),
    onSeed: (seed) => setSeed(seed),
}) : null;
const cursor = new CursorReadout({
    layers,
    catalogue: catalogue(),
    lookUp: live ? (x, z) => fetchBiomeAt({ x, z, seed: page.seed, palette: page.palette }) : null,
});
const legend = new Legend({
    layers,
    catalogue: catalogue(),
    palettes,
    onToggle: (biomeId) => setHighlight(page.highlight === biomeId ? null : biomeId),
    onPoint: (biomeId) => {
        const biome = biomeId === null ? undefined : catalogue().biome(biomeId);
        layers.setOutline(biome ? pixelValue(biome.colour) : null);
    },
    onFold: (folded) => setLegendFolded(folded),
    onPalette: (name) => setPalette(name),
});
const scaleBar = new ScaleBar();
const ruler = new Ruler({ blockAt });
const markersPanel = new MarkersPanel({
    onJump: (marker) => showCentre(map, marker.x, marker.z, Math.max(map.getZoom(), 0)),
    onDelete: (index) => setMarkers(page.markers.filter((_, i) => i !== index)),
});
const help = new HelpPanel();
const notice = new Notice();
const menu = new ContextMenu({
    map,
    blockAt,
    onMarker: (marker) => {
        setMarkers([...page.markers, marker]);
        if (!isShown(markersPanel)) {
            toggleMarkers();
        }
    },
    onMeasureFrom: (block) => {
        if (!isShown(ruler)) {
            toggleRuler();
        }
        ruler.startAt(block);
    },
});
status.addTo(map);
toolbar.addTo(map);
tools.addTo(map);
if (live) {
    findBox.addTo(map);
    seedFinder.addTo(map);
}
legend.addTo(map);
cursor.addTo(map);
notice.addTo(map);

function setHighlight(biomeId) {
    const biome = biomeId === null ? undefined : catalogue().biome(biomeId);
    page.highlight = biome ? biome.id : null;
    layers.setHighlight(biome ? new Set([pixelValue(biome.colour)]) : null);
    legend.setHighlight(page.highlight);
    writeUrl();
}

function setLegendFolded(folded) {
    page.legendFolded = folded;
    legend.setFolded(folded === null ? NarrowScreen.matches : folded);
    writeUrl();
}

function setGrid(shown) {
    page.grid = shown;
    if (shown) {
        map.addLayer(grid);
    } else {
        map.removeLayer(grid);
    }
    toolbar.setPressed('toggle-grid', shown);
    writeUrl();
}

function setScale(shown) {
    page.scale = shown;
    if (shown && !isShown(scaleBar)) {
        scaleBar.addTo(map);
    } else if (!shown && isShown(scaleBar)) {
        map.removeControl(scaleBar);
    }
    toolbar.setPressed('toggle-scale', shown);
    writeUrl();
}

function setMarkers(markers) {
    page.markers = markers;
    markerLayer.setMarkers(markers);
    markersPanel.setMarkers(markers);
    writeUrl();
}

function setPalette(name) {
    if (!catalogues.has(name) || name === page.palette) {
        return;
    }
    page.palette = name;
    legend.setCatalogue(catalogue());
    cursor.setCatalogue(catalogue());
    setHighlight(page.highlight);
    showTiles();
    writeUrl();
}

/** Shows or hides a panel that a toolbar button switches; returns whether it is shown now. */
function toggleControl(control, buttonId) {
    const shown = !isShown(control);
    if (shown) {
        control.addTo(map);
    } else {
        map.removeControl(control);
    }
    toolbar.setPressed(buttonId, shown);
    return shown;
}
const toggleRuler = () => toggleControl(ruler, 'toggle-ruler');
const toggleMarkers = () => {
    if (toggleControl(markersPanel, 'toggle-markers')) {
        markersPanel.setMarkers(page.markers);
    }
};
const toggleHelp = () => toggleControl(help, 'toggle-help');
// A panel closed by its own × button tells the toolbar too.
map.on('controlremoved', () => {
    toolbar.setPressed('toggle-ruler', isShown(ruler));
    toolbar.setPressed('toggle-help', isShown(help));
});

layers.on('tiledrawn', () => {
    legend.schedule();
    cursor.update();
});
layers.on('shown', () => {
    legend.schedule();
    cursor.update();
    // For measurements: the moment the whole view has been drawn for the first time.
    if (performance.getEntriesByName('biomemap-view-drawn').length === 0) {
        requestAnimationFrame(() => performance.mark('biomemap-view-drawn'));
    }
});

function showTiles() {
    if (page.generation !== null) {
        layers.show(tileUrl(page.generation, live ? page.seed : null, page.palette));
        cursor.forgetAnswers();
    }
}

function applyWorld(world) {
    const before = page.world;
    page.world = world;
    status.show(world);
    if (world.generation !== page.generation) {
        if (before && page.generation !== null) {
            notice.say(describeChange(before, world));
        }
        page.generation = world.generation;
        showTiles();
    }
}

function setSeed(seed) {
    if (seed === page.seed) {
        return;
    }
    page.seed = seed;
    tools.setSeed(seed);
    status.setSeed(seed);
    showTiles();
    writeUrl();
}

/**
 * Shows the view that the address describes. A centre or zoom that it leaves out stays as it is;
 * anything else that it leaves out takes its default, as a copied link without it means.
 */
function applyUrl(initial) {
    const wanted = readViewUrl(window.location, minZoom, maxZoom, palettes);
    const centre = initial ? home : viewCentre(map);
    const zoom = wanted.zoom !== null ? wanted.zoom : initial ? clampZoom(0) : map.getZoom();
    showCentre(map, wanted.x !== null ? wanted.x : centre.x, wanted.z !== null ? wanted.z : centre.z, zoom);
    if (live) {
        setSeed(wanted.seed);
        setPalette(wanted.palette || palettes[0]);
    }
    setHighlight(wanted.highlight);
    setLegendFolded(wanted.legendFolded);
    setGrid(wanted.grid === true);
    setScale(wanted.scale !== false);
    setMarkers(wanted.markers);
}

applyUrl(true);
NarrowScreen.addEventListener('change', () => setLegendFolded(page.legendFolded));
// A pan or zoom animation in progress leaves the map between pixels: the view is settled only
// once it has ended.
let moving = false;
map.on('movestart zoomstart', () => { moving = true; });
map.on('moveend zoomend', () => { moving = false; });
map.on('moveend zoomend', writeUrl);
window.addEventListener('hashchange', () => applyUrl(false));

// Keyboard shortcuts (see help.js); typing in a field is left alone.
document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) {
        return;
    }
    const typing = event.target.closest && event.target.closest('input, select, textarea');
    if (event.key === 'Escape') {
        if (menu.isOpen()) {
            map.closePopup();
        } else if (isShown(help)) {
            toggleHelp();
        } else if (isShown(ruler)) {
            toggleRuler();
        } else if (isShown(markersPanel)) {
            toggleMarkers();
        } else {
            return;
        }
        map.getContainer().focus({ preventScroll: true });
        event.preventDefault();
        return;
    }
    if (typing) {
        return;
    }
    const actions = {
        '?': toggleHelp,
        g: () => tools.focusGoTo(),
        f: () => findBox && findBox.focusField(),
        n: () => findBox && findBox.next(),
        e: () => seedFinder && seedFinder.focusField(),
        m: () => menu.openAt(map.getCenter()),
        k: toggleMarkers,
        r: toggleRuler,
        c: () => setGrid(!page.grid),
        s: () => setScale(!page.scale),
        l: () => setLegendFolded(!legend.folded),
        p: () => setPalette(palettes[(palettes.indexOf(page.palette) + 1) % palettes.length]),
    };
    const action = actions[event.key.length === 1 ? event.key.toLowerCase() : ''];
    if (action) {
        event.preventDefault();
        action();
    }
});

if (live) {
    // The event stream holds one of the browser's few connections to the server for good: it
    // starts once the first view is drawn, so that the first tiles load on all of them.
    let following = false;
    const follow = () => {
        if (!following) {
            following = true;
            followWorld({
                eventsAddress,
                fetchWorld,
                onWorld: applyWorld,
                onConnection: (problem) => status.setConnectionProblem(problem),
            });
        }
    };
    layers.on('shown', follow);
    fetchWorld().then(applyWorld, (error) => {
        status.setConnectionProblem('The server did not answer: ' + error.message);
        follow();
    });
} else {
    applyWorld({
        generation: 0,
        seed: config.seed,
        generator: config.generator,
        warnings: config.warnings,
        error: null,
    });
}

const container = map.getContainer();
container.setAttribute('role', 'application');
container.setAttribute('aria-label', 'Biome map: arrow keys pan, + and − zoom, ? lists the shortcuts');
container.focus({ preventScroll: true });

// What the browser tests and measurements read.
window.biomemapPage = {
    map,
    settled: () => !moving && layers.settled() && legend.settled(),
    state: () => ({
        generation: page.generation,
        seed: page.seed,
        highlight: page.highlight,
        palette: page.palette,
        grid: page.grid,
        scale: page.scale,
        markers: page.markers,
        zoom: map.getZoom(),
        centre: viewCentre(map),
        failedTiles: layers.shown ? layers.shown.failedTiles : 0,
    }),
    found: () => (findBox ? findBox.shown() : null),
};
