# When each version of a CDN stream was activated or deactivated, and by whom.
data "tivrak_larkflow_activation_history" "example" {
  stream_id = 12321
}

output "activations" {
  value = data.tivrak_larkflow_activation_history.example.activations
}
