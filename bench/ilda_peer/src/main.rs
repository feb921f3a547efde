//! ilda_peer load|parse FILE: reads the file with ilda-idtf into memory, frame by frame, the way
//! a program that keeps the frames would, once to warm up and then ten times, and prints the
//! median CPU seconds of one read (the machine may be shared; bench_ilda measures CPU time too)
//! and the points read. "load" reads from the file through the crate's
//! buffered reader, "parse" from the bytes already in memory.

// Ten bytes a point: coordinates, colour (an index or red, green, blue) and blanking.
#[derive(Clone, Copy)]
#[allow(dead_code)]
struct Point {
    x: i16,
    y: i16,
    z: i16,
    colour: [u8; 3],
    blank: bool,
}

fn read_frames<R: std::io::Read>(mut reader: ilda_idtf::SectionReader<R>) -> Vec<Vec<Point>> {
    use ilda_idtf::SubsectionReaderKind as Kind;
    let mut frames = Vec::new();
    while let Ok(Some(section)) = reader.read_next() {
        let mut points = Vec::with_capacity(section.header.num_records.get() as usize);
        match section.reader {
            Kind::Coords3dIndexedColor(mut r) => {
                while let Ok(Some(p)) = r.read_next() {
                    points.push(Point {
                        x: p.coords.x.get(),
                        y: p.coords.y.get(),
                        z: p.coords.z.get(),
                        colour: [p.color_index, 0, 0],
                        blank: p.status.contains(ilda_idtf::layout::Status::BLANKING),
                    });
                }
            }
            Kind::Coords2dTrueColor(mut r) => {
                while let Ok(Some(p)) = r.read_next() {
                    points.push(Point {
                        x: p.coords.x.get(),
                        y: p.coords.y.get(),
                        z: 0,
                        colour: [p.color.red, p.color.green, p.color.blue],
                        blank: p.status.contains(ilda_idtf::layout::Status::BLANKING),
                    });
                }
            }
            _ => continue,
        }
        if points.is_empty() {
            break;
        }
        frames.push(points);
    }
    frames
}

// Nanoseconds this thread has run on a CPU, in user and kernel mode (page faults included),
// from the thread's CPU clock: /proc/thread-self/schedstat moves only at scheduler ticks on
// some kernels, 4 ms steps that made every read of a 40 MB file 16.000 or 32.000 ms.
#[repr(C)]
struct Timespec {
    tv_sec: i64,
    tv_nsec: i64,
}
extern "C" {
    fn clock_gettime(clock: i32, time: *mut Timespec) -> i32;
}
const CLOCK_THREAD_CPUTIME_ID: i32 = 3;

fn cpu_ns() -> u64 {
    let mut time = Timespec { tv_sec: 0, tv_nsec: 0 };
    // SAFETY: `time` is a valid, writable timespec for the call.
    let failed = unsafe { clock_gettime(CLOCK_THREAD_CPUTIME_ID, &mut time) } != 0;
    assert!(!failed, "no thread CPU clock");
    time.tv_sec as u64 * 1_000_000_000 + time.tv_nsec as u64
}

fn median_of<F: FnMut() -> usize>(runs: usize, mut read: F) -> (f64, usize) {
    let mut points = read();
    let mut times = Vec::with_capacity(runs);
    for _ in 0..runs {
        let start = cpu_ns();
        points = read();
        times.push(cpu_ns() - start);
    }
    times.sort_unstable();
    (times[runs / 2] as f64 * 1e-9, points)
}

fn count(frames: &[Vec<Point>]) -> usize {
    frames.iter().map(Vec::len).sum()
}

fn main() {
    let args: Vec<String> = std::env::args().collect();
    let (way, path) = match args.as_slice() {
        [_, way, path] if way == "load" || way == "parse" => (way.as_str(), path.as_str()),
        _ => {
            eprintln!("usage: ilda_peer load|parse FILE");
            std::process::exit(2);
        }
    };
    let (seconds, points) = if way == "load" {
        median_of(10, || count(&read_frames(ilda_idtf::open(path).unwrap())))
    } else {
        let bytes = std::fs::read(path).unwrap();
        median_of(10, || count(&read_frames(ilda_idtf::SectionReader::new(&bytes[..]))))
    };
    println!("{seconds:.6} {points}");
}
