resource "tivrak_larkflow" "example" {
  delivery_configuration {
    field_delimiter = "TAB"
    frequency {
      interval_in_secs = 60
    }
  }
}
