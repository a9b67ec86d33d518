# The data set fields that a CDN stream can log; their IDs go to the stream's dataset_fields.
data "tivrak_larkflow_dataset_fields" "example" {
  log_type = "CDN"
}

output "dataset_fields" {
  value = data.tivrak_larkflow_dataset_fields.example.dataset_fields
}
