# A namespace of the edge key-value store on staging that keeps its items for 30 days.
resource "tivrak_pellor" "example" {
  namespace_name       = "storefront_sessions"
  network              = "staging"
  group_id             = 12345
  retention_in_seconds = 2592000
  geo_location         = "US"

  timeouts {
    delete = "30m"
  }
}
