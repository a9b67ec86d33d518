resource "tivrak_larkflow" "example" {
  delivery_configuration {
    field_delimiter = "TAB"
    frequency {
      interval_in_secs = 60
    }
  }
  # Endpoints in the forms their destinations take.
  dynatrace_connector {
    endpoint = "https://abc12345.live.dynatrace.com/api/v2/logs/ingest"
  }
  sorvane_connector {
    endpoint = "https://logs.example.com/ingest/event?table=storefront&token=abc123"
  }
}
